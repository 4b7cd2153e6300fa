#pragma once
// The process-wide services object: data folder and files, the log, the
// options, object IDs and the interval breakdown. One instance, reached through
// formGlobal. Windows and platform services are attached by the user interface.

#include "core/datetime.h"
#include "core/log.h"
#include "app/services_model.h"
#include "core/intervalrecord.h"
#include "platform/folders.h"

#include <QString>
#include <QStringList>
#include <memory>

class TOptionsData;
class TCustomIniFile;

class TformGlobal {
public:
  TformGlobal();
  ~TformGlobal();
  TformGlobal(const TformGlobal &) = delete;
  TformGlobal &operator=(const TformGlobal &) = delete;

  // Start: resolves the data folder, creates its folders, copies missing default
  // files, reads the log level and language, opens the log and writes the start
  // line. The tray menu and windows are the user interface's business.
  bool Init(const QStringList &Arguments, const TFolderSources &Folders);
  // End: writes the closing line and frees the log.
  void DeInit();

  // Data-folder resolution: "-datafolder" (any case, any position), then
  // "startup.ini" in the program folder, then the per-user folder + vendor and
  // product, then the program folder; "$APPPATH$"/"$EXEPATH$" expanded; ends with "/".
  static QString ResolveDataFolder(const QStringList &Arguments, const TFolderSources &Folders);

  // --- folders (all end with "/") ---
  QString GetAppEXEPath() const { return sProgramFolder; }
  QString GetDataPath() const { return sDataFolder; }
  QString GetSkinPath() const { return sProgramFolder + QStringLiteral("Skins/"); }
  QString GetSoundPath() const { return sProgramFolder + QStringLiteral("Sound/"); }
  QString GetMessageImagePath() const { return sProgramFolder + QStringLiteral("MessageImages/"); }
  QString GetLangPath() const { return sProgramFolder + QStringLiteral("Lang/"); }
  QString GetTmpPath() const { return sDataFolder + QStringLiteral("Tmp/"); }
  QString GetExportPath() const { return sDataFolder + QStringLiteral("Export/"); }
  QString GetTmpFilePath() const { return GetTmpPath() + QStringLiteral("qv.tmp"); }
  QString GetLogPath() const { return sDataFolder + QStringLiteral("Log/"); }

  // --- data files ---
  QString GetGlobalIni() const { return sDataFolder + QStringLiteral("qv.ini"); }
  QString GetReminderIni() const { return sDataFolder + QStringLiteral("reminder.ini"); }
  QString GetCountdownIni() const { return sDataFolder + QStringLiteral("countdown.ini"); }
  QString GetClockIni() const { return sDataFolder + QStringLiteral("clock_qv.ini"); }
  QString GetTrayClockIni() const { return sDataFolder + QStringLiteral("clock_tray.ini"); }
  QString GetTimerIni() const { return sDataFolder + QStringLiteral("timer.ini"); }
  QString GetStopwatchIni() const { return sDataFolder + QStringLiteral("stopwatch.ini"); }
  QString GetStickerIni() const { return sDataFolder + QStringLiteral("sticker.ini"); }
  QString GetAuctionIni() const { return sDataFolder + QStringLiteral("auction.ini"); }
  QString GetCountdownExportIni() const { return sDataFolder + QStringLiteral("countdown_export.ini"); }
  QString GetMessageSchemeIni() const { return sDataFolder + QStringLiteral("scheme_msg.ini"); }
  QString GetFormsIni() const { return sDataFolder + QStringLiteral("forms.ini"); }
  QString GetAuctionConfigIni() const { return sProgramFolder + QStringLiteral("auction_cfg.ini"); }
  QString GetHolidayConfigIni() const { return sProgramFolder + QStringLiteral("holiday_cfg.ini"); }
  // The twelve data files that may ship as defaults in the program folder, in order.
  static const QStringList &DefaultDataFiles();
  // Copies a default data file from the program folder when the data folder lacks it.
  bool CopyDefaultDataFile(const QString &sFileName);

  static bool CreateFolderIfNotExists(const QString &sFolder);
  // Next free object ID in an INI file: 1 + the largest numeric section name
  // (after the prefix, when one is given); -1 on error, 0 without a file.
  static int GetObjectID(const TCustomIniFile *Ini, const QString &sPrefix = QString());

  // The log entry point of the services object (level filter, then the log).
  void AddToLog(const QString &sMessage, TLogType LogType, TLogMessageTypes LogMessageTypes);
  // Changes the log level while the program runs: this object's filter, the
  // program-wide entry point's and the log's files all follow at once. A level
  // outside 0..4 is taken as 2.
  void SetLogLevel(int iLevel);

  // --- sounds (app/services_model.cpp): one at a time, through SoundPlayer() ---
  // Plays a WAV or MP3 file after stopping the one that plays; false for an
  // empty name, "<no file selected>", a missing file or one the player refuses.
  bool PlaySound(const QString &sFile);
  bool StopPlaySound();
  bool IsSoundPlaying() const;

  bool GetDateTimeInterval(TIntervalRecord &ir, TDateTime dtFrom, TDateTime dtTo);
  void ResetDateTimeInterval(TIntervalRecord &ir);
  int GetDayCount(int iYear, int iMonth);

  // --- fields ---
  QString sDataFolder;
  QString sProgramFolder;
  QString sLocalAppData;
  int iLogLevel = 2;
  QString sLangFile;
  // Shared with the log sink, so that a worker thread that is logging while the
  // program ends keeps the log alive until its line is written.
  std::shared_ptr<TLog> Log;
  std::unique_ptr<TOptionsData> OptionsData;
  QString sComputerName;
  TDateTime dtUserLogin = 0;
  // Where messages the user must see go (the log message window); set by the UI.
  TLog::TLogMessageCallBack fShowMessage;
  bool bClosing = false;
  // The displays (rebuilt by the user interface on every display change) and
  // the stay-on-top nesting (app/services_model.h, app/ui/services.h).
  TMonitorTable Monitors;
  TStayOnTopState StayOnTop;
};

extern TformGlobal *formGlobal;
