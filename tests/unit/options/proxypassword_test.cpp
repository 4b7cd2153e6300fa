// The proxy password: never in "qv.ini"; an older file's hex value moves to the
// secret store once, or stays in memory for the session when there is none.

#include "core/inifile.h"
#include "options_support.h"
#include "settings/optionsdata.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace optionstest;

namespace {

const QByteArray kOldFile = "[options]\r\nAuctionProxy=1\r\nAuctionProxyServer=proxy.example\r\n"
                            "AuctionProxyPort=3128\r\nsAuctionProxyUser=ann\r\n"
                            "sAuctionProxyPassword=616263\r\n";

bool FileHasPassword(const QString &file) {
  const QByteArray bytes = qvtest::ReadAll(file);
  return bytes.contains("sAuctionProxyPassword") || bytes.contains("616263") ||
         bytes.contains("abc");
}

} // namespace

TEST(ProxyPassword, OldHexValuesDecode) {
  struct {
    const char *hex;
    QString plain;
  } cases[] = {
      {"616263", QStringLiteral("abc")},
      {"", QString()},
      {"61zz62", QString::fromUtf16(u"a\u0000b", 3)}, // an invalid pair is code 0
      {"616", QStringLiteral("a")},                    // a lone last digit is dropped
      {"E9", QStringLiteral("\u00e9")},                // one byte per character code
      {"C3A9E282AC", QStringLiteral("\u00e9\u20ac")},  // UTF-8 for longer characters
      {"6a4B", QStringLiteral("jK")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TOptionsData::DecodeProxyPassword(QLatin1String(c.hex)), c.plain) << c.hex;
}

TEST(ProxyPassword, OldValueMovesToTheStoreOnceAndLeavesTheFile) {
  TFakeSecretStore store;
  TScopedSecretStore installed(&store);
  TTestGlobal g;
  qvtest::WriteAll(g.QvIni(), kOldFile);

  ASSERT_TRUE(g.Options().Load());
  EXPECT_EQ(g.Options().sAuctionProxyPassword, QStringLiteral("abc"));
  EXPECT_TRUE(g.Options().IsProxyPasswordKept());
  const QString key = TOptionsData::ProxyPasswordSecretKey(g.QvIni());
  EXPECT_EQ(store.secrets.value(key), QStringLiteral("abc"));
  EXPECT_FALSE(FileHasPassword(g.QvIni()));
  EXPECT_TRUE(qvtest::ReadAll(g.QvIni()).contains("sAuctionProxyUser=ann"));

  // The next start reads it from the store and leaves the file alone.
  const QByteArray after = qvtest::ReadAll(g.QvIni());
  TOptionsData next;
  ASSERT_TRUE(next.Load());
  EXPECT_EQ(next.sAuctionProxyPassword, QStringLiteral("abc"));
  EXPECT_EQ(store.iWrites, 1);
  EXPECT_EQ(qvtest::ReadAll(g.QvIni()), after);
}

TEST(ProxyPassword, WithoutAStoreItIsKeptForTheSessionOnly) {
  TScopedSecretStore none(nullptr);
  TTestGlobal g;
  qvtest::WriteAll(g.QvIni(), kOldFile);

  ASSERT_TRUE(g.Options().Load());
  EXPECT_EQ(g.Options().sAuctionProxyPassword, QStringLiteral("abc"));
  EXPECT_EQ(g.Options().GetAuctionProxyPassword(), QStringLiteral("abc"));
  EXPECT_FALSE(g.Options().IsProxyPasswordKept());
  EXPECT_FALSE(FileHasPassword(g.QvIni()));

  // Saving does not write it either; the next run has no password.
  g.Options().sAuctionProxyPassword = QStringLiteral("abc");
  ASSERT_TRUE(g.Options().Save());
  EXPECT_FALSE(FileHasPassword(g.QvIni()));
  TOptionsData next;
  ASSERT_TRUE(next.Load());
  EXPECT_TRUE(next.sAuctionProxyPassword.isEmpty());
  EXPECT_EQ(next.sAuctionProxyUser, QStringLiteral("ann"));

  // A store that is installed but not running is the same as none.
  TFakeSecretStore stopped;
  stopped.bRunning = false;
  TScopedSecretStore installed(&stopped);
  qvtest::WriteAll(g.QvIni(), kOldFile);
  TOptionsData third;
  ASSERT_TRUE(third.Load());
  EXPECT_EQ(third.sAuctionProxyPassword, QStringLiteral("abc"));
  EXPECT_FALSE(FileHasPassword(g.QvIni()));
  EXPECT_EQ(stopped.iWrites, 0);
}

TEST(ProxyPassword, AStoreThatRefusesLeavesTheFileForALaterTry) {
  TLogLines log;
  TFakeSecretStore store;
  store.bRefuse = true;
  TScopedSecretStore installed(&store);
  TTestGlobal g;
  qvtest::WriteAll(g.QvIni(), kOldFile);

  ASSERT_TRUE(g.Options().Load());
  EXPECT_EQ(g.Options().sAuctionProxyPassword, QStringLiteral("abc"));
  EXPECT_EQ(qvtest::ReadAll(g.QvIni()), kOldFile);
  EXPECT_TRUE(log.Contains(QStringLiteral("TOptionsData.TakeProxyPassword: ")));

  // Once the store takes it (here at the next save), the file loses it.
  store.bRefuse = false;
  ASSERT_TRUE(g.Options().Save());
  EXPECT_FALSE(FileHasPassword(g.QvIni()));
  EXPECT_EQ(store.secrets.value(TOptionsData::ProxyPasswordSecretKey(g.QvIni())),
            QStringLiteral("abc"));
}

TEST(ProxyPassword, SavingWritesTheStoreOnlyWhenThePasswordChanged) {
  TFakeSecretStore store;
  TScopedSecretStore installed(&store);
  TTestGlobal g;
  const QString key = TOptionsData::ProxyPasswordSecretKey(g.QvIni());
  TOptionsData &o = g.Options();
  o.sAuctionProxyUser = QStringLiteral("ann");

  ASSERT_TRUE(o.Save()); // no password, nothing stored before: the store is not asked
  EXPECT_EQ(store.iWrites + store.iDeletes, 0);
  o.sAuctionProxyPassword = QStringLiteral("s3cr\u00e9t");
  ASSERT_TRUE(o.Save());
  ASSERT_TRUE(o.Save());
  EXPECT_EQ(store.iWrites, 1);
  EXPECT_EQ(store.secrets.value(key), QStringLiteral("s3cr\u00e9t"));
  EXPECT_FALSE(qvtest::ReadAll(g.QvIni()).contains("s3cr"));

  o.sAuctionProxyPassword.clear();
  ASSERT_TRUE(o.Save());
  EXPECT_EQ(store.iDeletes, 1);
  EXPECT_FALSE(store.secrets.contains(key));
}

TEST(ProxyPassword, StoreIsOnlyAskedWithAUserAndTheSessionPasswordIsTheFallback) {
  TFakeSecretStore store;
  TScopedSecretStore installed(&store);
  TTestGlobal g;
  store.secrets.insert(TOptionsData::ProxyPasswordSecretKey(g.QvIni()), QStringLiteral("kept"));
  qvtest::WriteAll(g.QvIni(), "[options]\r\nAuctionProxy=1\r\n");

  TOptionsData o;
  o.sAuctionProxyPasswordNotStored = QStringLiteral("typed");
  ASSERT_TRUE(o.Load());
  EXPECT_EQ(store.iReads, 0); // no proxy user: no password to read
  EXPECT_TRUE(o.sAuctionProxyPasswordNotStored.isEmpty()); // cleared at every load
  o.sAuctionProxyPasswordNotStored = QStringLiteral("typed");
  EXPECT_EQ(o.GetAuctionProxyPassword(), QStringLiteral("typed"));

  qvtest::WriteAll(g.QvIni(), "[options]\r\nAuctionProxy=1\r\nsAuctionProxyUser=ann\r\n");
  ASSERT_TRUE(o.Load());
  EXPECT_EQ(store.iReads, 1);
  EXPECT_EQ(o.GetAuctionProxyPassword(), QStringLiteral("kept"));
}
