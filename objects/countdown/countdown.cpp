/*
 * A countdown is a reminder that adds one key, CopyMsgFromTitle, and a window section named "cd_"
 * plus its id. Its window comes from a factory held in a function-local static, which
 * SetCountdownWindowFactory replaces and NewCountdownView calls. Load and Save run the reminder's
 * version first and then handle the countdown's own key. SaveCopy and SaveForWebExport move whole
 * INI sections to another id through CopySection. Failures are raised as exceptions, logged with
 * LogFailure and returned as Failed, or for SaveCopy as the id the reminder's copy returned.
 */
#include "objects/countdown/countdown.h"

#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "objects/reminder/reminderaction.h"

#include <memory>
#include <stdexcept>

namespace {

TCountdownWindowFactory &WindowFactory() {
  // Function-local, so the factory exists whenever it is first used, whatever the order of static
  // initialisation.
  static TCountdownWindowFactory factory;
  return factory;
}

// The default title of a countdown window that has no "Title" key.
const QString kDefaultTitle = QStringLiteral("Countdown");

// Replaces the section sTarget of To with the keys of sSource of From (nothing
// when From has no such section).
void CopySection(const TCustomIniFile &From, const QString &sSource, TCustomIniFile &To,
                 const QString &sTarget) {
  if (!From.SectionExists(sSource))
    return;
  // Erasing first ensures that keys the target had but the source lacks do not remain. From and To
  // may be the same file, as in SaveCopy.
  To.EraseSection(sTarget);
  for (const QString &key : From.ReadSection(sSource))
    To.WriteString(sTarget, key, From.ReadString(sSource, key, QString()));
}

} // namespace

void SetCountdownWindowFactory(TCountdownWindowFactory Factory) {
  WindowFactory() = std::move(Factory);
}

TCountdown::TCountdown(QObject *A_Owner) : TReminder(A_Owner) {
  // The reminder's constructor ran its own defaults; the countdown's apply now.
  TCountdown::SetDefault();
  bCountDownActive = GetDefaultReminderCountDownActive();
  bMessageActive = GetDefaultReminderMessageActive();
  bCopyMsgFromTitle = true;
}

QString TCountdown::GetDefaultIniFile() const {
  // Empty when the global form does not exist.
  return formGlobal ? formGlobal->GetCountdownIni() : QString();
}

TCountdownView *TCountdown::NewCountdownView() {
  const TCountdownWindowFactory &factory = WindowFactory();
  return factory ? factory(*this) : nullptr;
}

TOpResult TCountdown::Load(int iID, const TCustomIniFile *memIniFile, bool bLoadAll) {
  // When the reminder's load fails, the countdown key is not read.
  if (TReminder::Load(iID, memIniFile, bLoadAll) != TOpResult::Done)
    return TOpResult::Failed;
  try {
    std::unique_ptr<TMemIniFile> own;
    const TCustomIniFile *ini = memIniFile;
    if (!ini) {
      // Without a given INI file, the countdown's own file is opened for this read and freed on
      // return.
      own = std::make_unique<TMemIniFile>(sIniFile);
      ini = own.get();
    }
    // The section is the plain id, and a missing key counts as true.
    bCopyMsgFromTitle = ini->ReadBool(QString::number(iID), QStringLiteral("CopyMsgFromTitle"), true);
    if (bCopyMsgFromTitle && FloatingForm)
      slMessage = QStringList{FloatingForm->GetTitle()};
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Load", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

TOpResult TCountdown::Save() {
  if (TReminder::Save() != TOpResult::Done)
    return TOpResult::Failed;
  try {
    TIniFile ini(sIniFile);
    // A write that fails is turned into an exception, so it is logged and returns Failed like the
    // base's failure.
    if (!ini.WriteBool(QString::number(iObjectID), QStringLiteral("CopyMsgFromTitle"), bCopyMsgFromTitle))
      throw std::runtime_error("cannot write CopyMsgFromTitle to " + sIniFile.toStdString());
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("Save", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}

QString TCountdown::GetDisplayTitle(int iCharCount) const {
  try {
    QString title;
    if (FloatingForm)
      title = FloatingForm->GetTitle();
    else if (!sIniFile.isEmpty())
      title = TMemIniFile(sIniFile).ReadString(WindowSection(iObjectID), QStringLiteral("Title"),
                                                kDefaultTitle);
    if (title.trimmed().isEmpty())
      return QStringLiteral("<...>");
    // Example: "New Year" with iCharCount 5 gives "New Y"; a count of zero or less gives an empty
    // string.
    return title.left(qMax(0, iCharCount));
  } catch (const std::exception &e) {
    LogFailure("GetDisplayTitle", QString::fromStdString(e.what()));
    return QStringLiteral("<...>");
  }
}

int TCountdown::SaveCopy() {
  const int iSource = iObjectID;
  const int id = TReminder::SaveCopy();
  // An id of zero or less means the reminder's copy failed and is passed on unchanged.
  if (id <= 0 || FloatingForm)
    return id; // a window saved its own section, shifted
  try {
    // Without a window its section is copied as it stands, shifted like a window.
    TMemIniFile ini(sIniFile);
    const QString source = WindowSection(iSource), target = WindowSection(id);
    CopySection(ini, source, ini, target);
    if (ini.SectionExists(target)) {
      // Example: Left 200 in the source becomes 210 in the copy, and a missing key becomes 10.
      for (const char *key : {"Left", "Top"})
        ini.WriteInteger(target, QLatin1String(key), ini.ReadInteger(source, QLatin1String(key), 0) + 10);
      // The file is written only when the source had a section to copy.
      if (!ini.UpdateFile())
        throw std::runtime_error("cannot write " + sIniFile.toStdString());
    }
  } catch (const std::exception &e) {
    // A failed section copy is logged, but the new id is still returned.
    LogFailure("SaveCopy", QString::fromStdString(e.what()));
  }
  return id;
}

int TCountdown::ReminderState(int iState) {
  switch (iState) {
  // The list's column indices map to the reminder's states; csSound gives stSound, and any unknown
  // index gives stCount.
  case csEnabled: return stEnabled;
  case csMessage: return stMessage;
  case csSound: return stSound;
  case csActions: return stActions;
  default: return stCount;
  }
}

TOpResult TCountdown::SaveForWebExport(const QString &sExportIni) const {
  try {
    if (sExportIni.isEmpty())
      throw std::runtime_error("no export file");
    // Whatever countdown 1 the export file held goes first.
    {
      // Scoped, so this temporary countdown is gone before the copy is loaded.
      TCountdown old;
      old.SetIniFile(sExportIni);
      old.iObjectID = 1;
      if (!old.Erase())
        throw std::runtime_error("cannot clear countdown 1 of " + sExportIni.toStdString());
    }
    TCountdown copy;
    copy.SetIniFile(sIniFile);
    // The copy is loaded from this countdown's file and then pointed at the export file, together
    // with its action, so that SaveAs writes everything there.
    if (copy.Load(iObjectID, nullptr, false) != TOpResult::Done)
      throw std::runtime_error("cannot load countdown " + std::to_string(iObjectID));
    copy.SetIniFile(sExportIni);
    copy.bObjectActive = true;
    copy.bCountDownActive = true;
    if (copy.ReminderAction)
      copy.ReminderAction->sIniFile = sExportIni;
    if (copy.SaveAs(1) != TOpResult::Done)
      throw std::runtime_error("cannot save the copy to " + sExportIni.toStdString());
    // The windows' looks and the actions go along as they are stored.
    const TMemIniFile from(sIniFile);
    TMemIniFile to(sExportIni);
    const QString id = QString::number(iObjectID);
    // Example: for id 7, "cd_7", "msg_7" and the action section of 7 become "cd_1", "msg_1" and
    // the action section of 1, in memory, and are written once by UpdateFile.
    const std::pair<QString, QString> sections[] = {
        {WindowSection(iObjectID), WindowSection(1)},
        {QStringLiteral("msg_") + id, QStringLiteral("msg_1")},
        {TReminderAction::SectionName(iObjectID), TReminderAction::SectionName(1)},
    };
    for (const auto &[source, target] : sections)
      CopySection(from, source, to, target);
    if (!to.UpdateFile())
      throw std::runtime_error("cannot write " + sExportIni.toStdString());
    return TOpResult::Done;
  } catch (const std::exception &e) {
    LogFailure("SaveForWebExport", QString::fromStdString(e.what()));
    return TOpResult::Failed;
  }
}
