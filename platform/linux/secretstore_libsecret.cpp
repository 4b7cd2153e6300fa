/*
 * Keeps the program's secrets in the desktop's Secret Service through libsecret's synchronous
 * password calls. Every item is filed under one schema with a single string attribute, "key", so
 * reads, writes and deletes find an item by that attribute alone. IsAvailable first checks that a
 * session bus exists, then asks the bus whether the service is running or can be started. Each
 * operation collects any GError in a TGError, logs it and maps it to a TStatus: errors saying the
 * service or its object is absent become ssNoStore, all others ssFailed.
 */
#include "platform/linux/secretstore_libsecret.h"

#include "core/log.h"

#include <QByteArray>
#include <QFileInfo>

#include <libsecret/secret.h>

namespace {

const char *const kServiceName = "org.freedesktop.secrets";

// Built once on first use and returned by address for the life of the process; the
// value-initialised attributes after "key" end the attribute list.
const SecretSchema *Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.quorvant.Password";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "key";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// Frees a GError when the scope ends.
struct TGError {
  GError *e = nullptr;
  ~TGError() {
    if (e)
      g_error_free(e);
  }
  QString Text() const { return e ? QString::fromUtf8(e->message) : QString(); }
};

// Only called with an error set. A missing bus name or object means there is no store to talk to,
// which callers can tell apart from a store that failed.
TSecretStore::TStatus Classify(const TGError &err) {
  if (g_error_matches(err.e, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(err.e, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
      g_error_matches(err.e, G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
    return TSecretStore::ssNoStore;
  return TSecretStore::ssFailed;
}

void LogFailure(const char *sMethod, const TGError &err) {
  AddToLog(QStringLiteral("TLibSecretStore.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               err.Text(),
           ltLevel0, ltDontShowMessage);
}

// Whether the bus has a name owner for, or can start, the Secret Service.
bool ServiceOnBus(GDBusConnection *bus) {
  // The 2000 ms timeout bounds each bus question; a failed call returns null and falls through to
  // the list of activatable names.
  GVariant *owner = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kServiceName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, nullptr);
  if (owner) {
    gboolean has = FALSE;
    g_variant_get(owner, "(b)", &has);
    g_variant_unref(owner);
    if (has)
      return true;
  }
  GVariant *names = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, nullptr);
  if (!names)
    return false;
  bool found = false;
  GVariantIter *it = nullptr;
  const gchar *name = nullptr;
  // "&s" borrows each string from the variant, so name is valid only until names is unreferenced;
  // the loop stops at the first match.
  g_variant_get(names, "(as)", &it);
  while (!found && g_variant_iter_next(it, "&s", &name))
    found = g_strcmp0(name, kServiceName) == 0;
  g_variant_iter_free(it);
  g_variant_unref(names);
  return found;
}

} // namespace

bool TLibSecretStore::IsAvailable() {
  // Never let GLib launch a bus of its own just to answer this.
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  // Example: with DBUS_SESSION_BUS_ADDRESS unset and XDG_RUNTIME_DIR set to /run/user/1000 holding
  // no "bus" socket, the answer is false before GLib is asked for a bus.
  if (address.isEmpty() &&
      (runtime.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(runtime) + QStringLiteral("/bus"))))
    return false;
  TGError err;
  // The connection comes back as a reference, which is dropped once the service check is done.
  GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err.e);
  if (!bus)
    return false;
  const bool found = ServiceOnBus(bus);
  g_object_unref(bus);
  return found;
}

TSecretStore::TStatus TLibSecretStore::ReadSecret(const QString &sKey, QString &sValue) {
  TGError err;
  const QByteArray key = sKey.toUtf8();
  gchar *value = secret_password_lookup_sync(Schema(), nullptr, &err.e, "key", key.constData(),
                                             nullptr);
  // The lookup reports trouble through the error alone; a null value with no error means no item
  // matched the key.
  if (err.e) {
    LogFailure("ReadSecret", err);
    return Classify(err);
  }
  if (!value)
    return ssNotFound;
  sValue = QString::fromUtf8(value);
  // The returned string is released with libsecret's own password free, not with a Qt or C++
  // deallocator.
  secret_password_free(value);
  return ssOk;
}

TSecretStore::TStatus TLibSecretStore::WriteSecret(const QString &sKey, const QString &sLabel,
                                                   const QString &sValue) {
  TGError err;
  const QByteArray key = sKey.toUtf8(), label = sLabel.toUtf8();
  QByteArray value = sValue.toUtf8();
  const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT,
                                                 label.constData(), value.constData(), nullptr,
                                                 &err.e, "key", key.constData(), nullptr);
  // The UTF-8 copy of the secret is overwritten once the call returns, whether or not the store
  // succeeded.
  value.fill('\0');
  if (!ok) {
    LogFailure("WriteSecret", err);
    // A FALSE result without a GError is still a failure, and Classify needs an error to look at.
    return err.e ? Classify(err) : ssFailed;
  }
  return ssOk;
}

TSecretStore::TStatus TLibSecretStore::DeleteSecret(const QString &sKey) {
  TGError err;
  const QByteArray key = sKey.toUtf8();
  secret_password_clear_sync(Schema(), nullptr, &err.e, "key", key.constData(), nullptr);
  if (err.e) {
    LogFailure("DeleteSecret", err);
    return Classify(err);
  }
  return ssOk; // FALSE without an error: there was nothing to remove
}

TSecretStore &SystemSecretStore() {
  // Created on first call and shared by every caller after that.
  static TLibSecretStore store;
  return store;
}
