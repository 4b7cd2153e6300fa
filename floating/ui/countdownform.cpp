#include "floating/ui/countdownform.h"

#include "app/translator.h"
#include "core/inifile.h"
#include "core/log.h"
#include "floating/ui/floatingregistry.h"

#include <QAction>


namespace {

// The elements of each predefined format's data group.
const char *const kFormats[TformCountdownForm::kFormatCount] = {
    "y date_separator M date_separator D space H time_separator Min time_separator S",
    "FM date_separator D space H time_separator Min time_separator S",
    "FW date_separator DW space H time_separator Min time_separator S",
    "FD space H time_separator Min time_separator S",
    "FH time_separator Min time_separator S",
    "FMin time_separator S",
    "FWD date_separator HWD time_separator mwd time_separator swm",
    "fwh time_separator mwh time_separator swm",
};

} // namespace

TformCountdownForm::TformCountdownForm(QWidget *parent) : TformFloatingFormImageSubstance(parent) {
  // A window the user activates (clicks) takes the keyboard focus, so that
  // the shortcuts of its commands reach it with its menu closed.
  setFocusPolicy(Qt::ClickFocus);
}

TformCountdownForm::~TformCountdownForm() = default;

QString TformCountdownForm::PredefinedDataGroup(int iFormatID) {
  if (iFormatID < 1 || iFormatID > kFormatCount)
    return QString();
  QString s = QStringLiteral("<group_type=\"data\">");
  for (const QString &e : QString::fromLatin1(kFormats[iFormatID - 1]).split(u' '))
    s += QStringLiteral("<type=\"%1\">").arg(e);
  return s;
}

QStringList TformCountdownForm::FormatNames() {
  return {Tr(4301, QStringLiteral("Years/Months/Days Hours:Minutes:Seconds")),
          Tr(4302, QStringLiteral("Months/Days Hours:Minutes:Seconds")),
          Tr(4303, QStringLiteral("Weeks/Days Hours:Minutes:Seconds")),
          Tr(4304, QStringLiteral("Days Hours:Minutes:Seconds")),
          Tr(4305, QStringLiteral("Hours:Minutes:Seconds")),
          Tr(4306, QStringLiteral("Minutes:Seconds")),
          Tr(4307, QStringLiteral("Work Days/Work Hours")),
          Tr(4308, QStringLiteral("Work Hours"))};
}

QString TformCountdownForm::AutoTitleToString() const {
  return Tr(619, QStringLiteral("Use reminder message as countdown title"));
}

QString TformCountdownForm::GetSection(int A_iParentID) const {
  return QStringLiteral("cd_") + QString::number(A_iParentID);
}

QString TformCountdownForm::GetFloatingFormTitle() const { return Tr(4300, QStringLiteral("Countdown")); }

void TformCountdownForm::LoadFromInifile(const TCustomIniFile &ini, const QString &s) {
  try {
    CountDownTitleType = ini.ReadInteger(s, QStringLiteral("CountDownTitleType"), GetDefaultTitleType());
    if (CountDownTitleType != 1 && CountDownTitleType != 2)
      CountDownTitleType = GetDefaultTitleType();
    bStopOnZero = ini.ReadBool(s, QStringLiteral("StopOnZero"), false);
  } catch (const std::exception &e) {
    LogErrorIS("LoadFromInifile", e);
  }
  TformFloatingFormImageSubstance::LoadFromInifile(ini, s);
  try {
    // A section without a layout (the window was only moved and zoomed since
    // its countdown was switched on) gets the default layout, and keeps the
    // zoom the user gave it.
    bool bGroups = false;
    for (const QString &k : ini.ReadSection(s))
      bGroups = bGroups || k.contains(QLatin1String("group"), Qt::CaseInsensitive);
    const QPoint zoom(ini.ReadInteger(s, QStringLiteral("FormZoomedSizeWidth"), 0),
                      ini.ReadInteger(s, QStringLiteral("FormZoomedSizeHeight"), 0));
    if (!bGroups && !bPreview && zoom.x() >= Sizes.pFormDefaultSize.x() && zoom.y() >= Sizes.pFormDefaultSize.y()) {
      Sizes.pFormZoomedSize = zoom;
      Sizes.pLeftBottomDelta = {std::max(0, ini.ReadInteger(s, QStringLiteral("LeftDelta"), 0)),
                                std::max(0, ini.ReadInteger(s, QStringLiteral("BottomDelta"), 0))};
    }
  } catch (const std::exception &e) {
    LogErrorIS("LoadFromInifile", e);
  }
}

void TformCountdownForm::SaveToInifile(TCustomIniFile &ini, const QString &s) {
  TformFloatingFormImageSubstance::SaveToInifile(ini, s);
  try {
    ini.WriteInteger(s, QStringLiteral("CountDownTitleType"), CountDownTitleType);
    ini.WriteBool(s, QStringLiteral("StopOnZero"), bStopOnZero);
  } catch (const std::exception &e) {
    LogErrorIS("SaveToInifile", e);
  }
}

void TformCountdownForm::RestoreDefault() {
  Layout.slLoaded = {QStringLiteral("<group_type=\"caption\">")};
  const QString data = PredefinedDataGroup(Layout.bLayoutPredefined ? Layout.iFormatID : 1);
  if (!data.isEmpty())
    Layout.slLoaded << data;
  ResetSize();
}

void TformCountdownForm::Init(int iParentID, const QString &A_sIniFile, TFloatingCallBack CallBack) {
  fCallBack = std::move(CallBack);
  InitFloatingFormImageSubstance(iParentID, A_sIniFile, false);
  ApplyOptionsToForm(this);
  setWindowTitle(WindowCaption());
}

QAction *TformCountdownForm::AddCommandAction(TWindowCommand Command, const QKeySequence &Keys) {
  auto *a = new QAction(this);
  a->setShortcut(Keys);
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(a);
  connect(a, &QAction::triggered, this, [this, Command] { Request(Command); });
  return a;
}

void TformCountdownForm::Request(TWindowCommand Command) {
  // A copy: the object may free this window (and its callback) while handling it.
  if (TFloatingCallBack CallBack = fCallBack)
    CallBack(Command);
}

void TformCountdownForm::InitWorkingCopy(int A_iParentID, const QString &A_sIniFile) {
  SetIgnorMode();
  fCallBack = nullptr;
  InitFloatingFormImageSubstance(A_iParentID, A_sIniFile, false);
  // Resizes and zooms of the copy repaint it but never show it.
  bFormVisible = false;
}

void TformCountdownForm::TakeStoredPosition() {
  if (sIniFile.isEmpty() || iParentID <= 0)
    return;
  try {
    TMemIniFile ini(sIniFile);
    const QString s = GetSection(iParentID);
    iLeft = ini.ReadInteger(s, QStringLiteral("Left"), iLeft);
    iTop = ini.ReadInteger(s, QStringLiteral("Top"), iTop);
  } catch (const std::exception &e) {
    LogErrorIS("TakeStoredPosition", e);
  }
}

void TformCountdownForm::Save(const QString &A_sIniFile, int A_iParentID) {
  try {
    sIniFile = A_sIniFile;
    TformFloatingForm::Save(A_iParentID);
  } catch (const std::exception &e) {
    LogErrorIS("Save", e);
  }
}

bool TformCountdownForm::IsMorphing() const {
  // Without an effect the first step paints nothing: no animation tick is needed.
  return iMorphIteration < 11 && ImageSubstance.EffectID != 0;
}

bool TformCountdownForm::IsShown() const {
  // Before its first showing it must be displayed (which shows it); hidden
  // with the whole program it waits until it is restored.
  return bFormVisible && TFloatingRegistry::Instance().MayShow(this);
}
