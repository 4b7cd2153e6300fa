/*
 * Implements the two base layers of the floating desktop windows and the helpers that apply the
 * window options to them. TformFormStick leaves the mouse routing to TformStickList, stays out of
 * the taskbar, and removes itself from TformStickList on close or destruction unless bIgnor is
 * set. TformFloatingForm keeps position, zoom size, extra space and border in the INI section
 * GetSection(iParentID) of sIniFile, or of the temporary file for editors. InitFloatingForm must
 * set iParentID and sIniFile before Load, Save and the Save* methods do anything. On each show the
 * form moves to iLeft/iTop and joins both the stick list and the floating registry.
 */
#include "floating/ui/formstick.h"

#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "floating/ui/floatingregistry.h"
#include "floating/ui/sticklist.h"
#include "platform/floatingwindow.h"
#include "settings/optionsdata.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <exception>

namespace {

// The level arrives as a plain int and is cast to TLogType; the line goes only to the log, never
// to a message box.
void Trace(int iLevel, const QString &s) { QV_LOG(TLogType(iLevel), ltDontShowMessage, s); }

} // namespace

// --- TformFormStick -------------------------------------------------------------------------

TformFormStick::TformFormStick(QWidget *parent)
    : TCommonForm(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
  // Showing a floating window must not take the focus from whatever window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  bIgnor = false;
  bFreeResize = false;
  // Runs while bBuilt is still false, so log lines use objectName(), and the virtual
  // InitTransparentBackground reaches only TformFormStick's empty version during construction.
  ApplyOptionsToForm(this);
}

// A window in ignore mode was already removed from the stick list by SetIgnorMode; the floating
// registry entry is removed in every case.
TformFormStick::~TformFormStick() {
  if (!bIgnor)
    TformStickList::Instance().DeleteForm(this);
  TFloatingRegistry::Instance().DeleteForm(this);
}

// The base form has no minimum size; TformFloatingForm asks its Sizes instead.
void TformFormStick::GetFormMinSize(QPoint &pLineMin, QPoint &pZoomMin) {
  pLineMin = pZoomMin = QPoint(0, 0);
}

void TformFormStick::GetFormLeftBottomDelta(QPoint &A_pLeftBottomDelta) { A_pLeftBottomDelta = {0, 0}; }

// Skipped in ignore mode, so preview and working-copy windows keep their own mouse handling.
void TformFormStick::RefreshEvents() {
  if (!bIgnor)
    TformStickList::Instance().SetEvents(this);
}

// Removes the window at once in case it was already registered; bIgnor then stops
// TformFloatingForm::showEvent from adding it again.
void TformFormStick::SetIgnorMode() {
  bIgnor = true;
  TformStickList::Instance().DeleteForm(this);
}

TBounds TformFormStick::Bounds() const { return TBounds::FromPosSize(pos(), {width(), height()}); }

// Any exception is logged at level 0 and swallowed, so the registry callback that calls this on a
// monitor change is not interrupted.
void TformFormStick::MoveFormInDesktop() {
  try {
    const TBounds r = Bounds();
    QV_LOG(ltLevel4, ltDontShowMessage,
           QStringLiteral("MoveFormOnDesktop - check %1: %2,%3,%4,%5")
               .arg(GetFloatingWindowName())
               .arg(r.left)
               .arg(r.top)
               .arg(r.right)
               .arg(r.bottom));
    bool bMove = false;
    // p is used only when PlaceOnMonitors sets bMove; otherwise the window stays where it is.
    const QPoint p = PlaceOnMonitors(r, TformStickList::Monitors(), bMove);
    if (bMove) {
      QV_LOG(ltLevel3, ltDontShowMessage,
             QStringLiteral("MoveFormOnDesktop - move %1: %2,%3")
                 .arg(GetFloatingWindowName())
                 .arg(p.x())
                 .arg(p.y()));
      move(p);
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformFormStick.MoveFormOnDesktop: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

void TformFormStick::showEvent(QShowEvent *e) {
  // winId() creates the native window if it does not exist yet, so the taskbar flag is set before
  // the base class shows it.
  FloatingWindowPlatform().SetSkipTaskbar(quintptr(winId()));
  TCommonForm::showEvent(e);
}

void TformFormStick::hideEvent(QHideEvent *e) { TCommonForm::hideEvent(e); }

// A close request takes the window off the stick list before the base class handles the event; the
// base result is returned unchanged.
bool TformFormStick::event(QEvent *e) {
  if (e->type() == QEvent::Close && !bIgnor)
    TformStickList::Instance().DeleteForm(this);
  return TCommonForm::event(e);
}

// --- TformFloatingForm ------------------------------------------------------------------------

TformFloatingForm::TformFloatingForm(QWidget *parent) : TformFormStick(parent) {}

void TformFloatingForm::LogError(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformFloatingForm.%1: %2").arg(QLatin1String(sMethod), QString::fromUtf8(e.what())),
           ltLevel0, ltDontShowMessage);
}

// The minimum line and zoom sizes come from Sizes, based on the current widget size.
void TformFloatingForm::GetFormMinSize(QPoint &pLineMin, QPoint &pZoomMin) {
  Sizes.GetFormMinSize({width(), height()}, pLineMin, pZoomMin);
}

void TformFloatingForm::GetFormLeftBottomDelta(QPoint &A_pLeftBottomDelta) {
  A_pLeftBottomDelta = Sizes.pLeftBottomDelta;
}

void TformFloatingForm::SetFormNewLeftBottomDelta(QPoint A_pLeftBottomDelta) {
  Sizes.pLeftBottomDelta = A_pLeftBottomDelta;
}

void TformFloatingForm::SetFormNewSize(QPoint A_pFormSize) { Sizes.SetFormNewSize(A_pFormSize); }

// Resizes first from the sizes the manager just set, then stores zoom size and extra space, so the
// file matches the window.
void TformFloatingForm::DoAfterResize() {
  SetFormSize();
  SaveSizeToFile();
}

void TformFloatingForm::DoAfterMove() { SaveLeftTop(); }

// Missing keys give 0, except Border (true) and BorderColor (16777215, all channels at 255). Only
// fields change here: the window is moved and sized by InitFloatingForm or showEvent.
void TformFloatingForm::LoadFromInifile(const TCustomIniFile &ini, const QString &s) {
  try {
    iLeft = ini.ReadInteger(s, QStringLiteral("Left"), 0);
    iTop = ini.ReadInteger(s, QStringLiteral("Top"), 0);
    Sizes.pFormZoomedSize = {ini.ReadInteger(s, QStringLiteral("FormZoomedSizeWidth"), 0),
                             ini.ReadInteger(s, QStringLiteral("FormZoomedSizeHeight"), 0)};
    Sizes.pLeftBottomDelta = {ini.ReadInteger(s, QStringLiteral("LeftDelta"), 0),
                              ini.ReadInteger(s, QStringLiteral("BottomDelta"), 0)};
    Sizes.bBorder = ini.ReadBool(s, QStringLiteral("Border"), true);
    iBorderColor = ini.ReadInteger(s, QStringLiteral("BorderColor"), 16777215);
    QV_LOG(ltLevel3, ltDontShowMessage,
           QStringLiteral("LoadFromIni %1: %2,%3").arg(GetFloatingWindowName()).arg(iLeft).arg(iTop));
  } catch (const std::exception &e) {
    LogError("LoadFromInifile", e);
  }
}

// Only fills the given INI object; Save and SaveToTmp call UpdateFile to write it out.
void TformFloatingForm::SaveToInifile(TCustomIniFile &ini, const QString &s) {
  try {
    QV_LOG(ltLevel3, ltDontShowMessage,
           QStringLiteral("SaveToIni %1: %2,%3").arg(GetFloatingWindowName()).arg(iLeft).arg(iTop));
    ini.WriteInteger(s, QStringLiteral("Left"), iLeft);
    ini.WriteInteger(s, QStringLiteral("Top"), iTop);
    ini.WriteBool(s, QStringLiteral("Border"), Sizes.bBorder);
    ini.WriteInteger(s, QStringLiteral("BorderColor"), iBorderColor);
    ini.WriteInteger(s, QStringLiteral("FormZoomedSizeWidth"), Sizes.pFormZoomedSize.x());
    ini.WriteInteger(s, QStringLiteral("FormZoomedSizeHeight"), Sizes.pFormZoomedSize.y());
    ini.WriteInteger(s, QStringLiteral("LeftDelta"), Sizes.pLeftBottomDelta.x());
    ini.WriteInteger(s, QStringLiteral("BottomDelta"), Sizes.pLeftBottomDelta.y());
  } catch (const std::exception &e) {
    LogError("SaveToInifile", e);
  }
}

// The smallest content size without the border, 20 by 10 pixels, used as the default size in
// Sizes.
void TformFloatingForm::GetFormDefaultSizeNoBorder(QPoint &size) { size = {20, 10}; }

void TformFloatingForm::GetFormSize(QPoint &size) { size = Sizes.GetFormSize(); }

void TformFloatingForm::SetFormSize() {
  QPoint size;
  GetFormSize(size);
  QV_LOG(ltLevel3, ltDontShowMessage,
         QStringLiteral("SetFormSize %1: %2,%3").arg(GetFloatingWindowName()).arg(size.x()).arg(size.y()));
  resize(size.x(), size.y());
}

// Without formGlobal the path is empty, and LoadFromTmp, SaveToTmp and DeleteFromTmp then do
// nothing.
QString TformFloatingForm::TmpFile() { return formGlobal ? formGlobal->GetTmpFilePath() : QString(); }

// With no INI file set, the fields keep their current values.
void TformFloatingForm::Load() {
  QV_LOG(ltLevel3, ltDontShowMessage, QStringLiteral("Loading: ") + GetFloatingWindowName());
  if (sIniFile.isEmpty())
    return;
  // A list loading its objects has the file in memory already.
  if (const TMemIniFile *shared = TIniReadShare::Find(sIniFile)) {
    LoadFromInifile(*shared, GetSection(iParentID));
    return;
  }
  const TMemIniFile ini(sIniFile);
  LoadFromInifile(ini, GetSection(iParentID));
}

// Writes under the section of the given ID, which need not be iParentID.
void TformFloatingForm::Save(int A_iParentID) {
  QV_LOG(ltLevel3, ltDontShowMessage, QStringLiteral("Saving: ") + GetFloatingWindowName());
  if (sIniFile.isEmpty())
    return;
  // All keys in memory, then one atomic write of the file.
  TMemIniFile ini(sIniFile);
  SaveToInifile(ini, GetSection(A_iParentID));
  ini.UpdateFile();
}

// Needs both an INI file and a temporary path; saving to the temporary file needs only the path.
void TformFloatingForm::LoadFromTmp() {
  const QString sTmp = TmpFile();
  if (sIniFile.isEmpty() || sTmp.isEmpty())
    return;
  TMemIniFile ini(sTmp);
  LoadFromInifile(ini, GetSection(iParentID));
}

void TformFloatingForm::SaveToTmp() {
  const QString sTmp = TmpFile();
  if (sTmp.isEmpty())
    return;
  TMemIniFile ini(sTmp);
  SaveToInifile(ini, GetSection(iParentID));
  ini.UpdateFile();
}

// Removes this object's whole section from the temporary file.
void TformFloatingForm::DeleteFromTmp() {
  const QString sTmp = TmpFile();
  if (sTmp.isEmpty())
    return;
  TIniFile(sTmp).EraseSection(GetSection(iParentID));
}

// ID and file are set first because Load and GetSection need them; Load fills iLeft, iTop and
// Sizes before the window is moved; the default size is set before SetFormSize takes the size from
// Sizes.
void TformFloatingForm::InitFloatingForm(int A_iParentID, const QString &A_sIniFile) {
  iParentID = A_iParentID;
  sIniFile = A_sIniFile;
  bFormVisible = true;
  Load();
  DisplayBorder();
  move(iLeft, iTop);
  GetFormDefaultSizeNoBorder(Sizes.pFormDefaultSize);
  SetFormSize();
}

// With iParentID of 0 or less even iLeft/iTop stay unchanged, so the next showEvent moves the
// window back to the old place; with an ID but no file only the fields change.
void TformFloatingForm::SaveLeftTop() {
  try {
    QV_LOG(ltLevel3, ltDontShowMessage,
           QStringLiteral("SaveLeftTop %1: %2,%3").arg(GetFloatingWindowName()).arg(x()).arg(y()));
    if (iParentID <= 0)
      return;
    iLeft = x();
    iTop = y();
    if (sIniFile.isEmpty())
      return;
    // The whole file is read, two keys are changed and it is written back, so the other keys of
    // every section are kept.
    TMemIniFile ini(sIniFile);
    const QString s = GetSection(iParentID);
    ini.WriteInteger(s, QStringLiteral("Left"), iLeft);
    ini.WriteInteger(s, QStringLiteral("Top"), iTop);
    ini.UpdateFile();
  } catch (const std::exception &e) {
    LogError("SaveLeftTop", e);
  }
}

// Writes only the size keys, not position or border, and only for an object with an ID and a file.
void TformFloatingForm::SaveSizeToFile() {
  try {
    if (sIniFile.isEmpty() || iParentID <= 0)
      return;
    TMemIniFile ini(sIniFile);
    const QString s = GetSection(iParentID);
    ini.WriteInteger(s, QStringLiteral("FormZoomedSizeWidth"), Sizes.pFormZoomedSize.x());
    ini.WriteInteger(s, QStringLiteral("FormZoomedSizeHeight"), Sizes.pFormZoomedSize.y());
    ini.WriteInteger(s, QStringLiteral("LeftDelta"), Sizes.pLeftBottomDelta.x());
    ini.WriteInteger(s, QStringLiteral("BottomDelta"), Sizes.pLeftBottomDelta.y());
    ini.UpdateFile();
  } catch (const std::exception &e) {
    LogError("SaveSizeToFile", e);
  }
}

// Only the stored fields change; the window moves at the next show or InitFloatingForm.
void TformFloatingForm::SetLeftTop(int aiLeft, int aiTop) {
  iLeft = aiLeft;
  iTop = aiTop;
}

// Offsets a copy from its source, e.g. (100,50) becomes (110,60).
void TformFloatingForm::ShiftLeftTop() {
  iLeft += 10;
  iTop += 10;
}

void TformFloatingForm::showEvent(QShowEvent *e) {
  QV_LOG(ltLevel3, ltDontShowMessage,
         QStringLiteral("FormShow %1: %2,%3   %4,%5")
             .arg(GetFloatingWindowName())
             .arg(iLeft)
             .arg(iTop)
             .arg(x())
             .arg(y()));
  // Each show puts the window back at the stored position, before the base class sets the taskbar
  // flag.
  move(iLeft, iTop);
  TformFormStick::showEvent(e);
  if (!bIgnor) {
    TformStickList::Instance().AddForm(this);
    // The program's list of desktop windows (hide and restore all, back onto
    // the desktop after a change of the monitors).
    TFloatingRegistry::Instance().AddForm(this, [this] { MoveFormInDesktop(); });
  }
}

// --- options ------------------------------------------------------------------------------------

bool AllowDragOutOfDesktop() {
  // False when formGlobal or its options are missing.
  return formGlobal && formGlobal->OptionsData && formGlobal->OptionsData->bDragOutScreen;
}

// Counts a window only when it is visible and active and its geometry equals its screen's geometry
// exactly.
bool IsForegroundFullScreen() {
  // The program knows only its own windows: one of them in full screen on its screen.
  for (QWindow *w : QGuiApplication::topLevelWindows())
    if (w->isVisible() && w->isActive() && w->screen() && w->geometry() == w->screen()->geometry())
      return true;
  return false;
}

void ApplyOptionsToForm(TformFormStick *form) {
  // A null form is ignored.
  if (!form)
    return;
  try {
    const TOptionsData *options = formGlobal ? formGlobal->OptionsData.get() : nullptr;
    // Stay on top.
    const bool bOn = options && formGlobal->StayOnTop.bStayOnTop && options->bStayOnTop;
    // setWindowFlags hides a visible widget, so a visible window with a native handle gets the new
    // flags through overrideWindowFlags and its QWindow instead.
    if (form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != bOn) {
      Qt::WindowFlags flags = form->windowFlags();
      flags.setFlag(Qt::WindowStaysOnTopHint, bOn);
      if (form->windowHandle() && form->isVisible()) {
        form->overrideWindowFlags(flags);
        form->windowHandle()->setFlags(flags);
      } else {
        form->setWindowFlags(flags);
      }
    }
    if (bOn) {
      Trace(ltLevel4, QStringLiteral("TformGlobal.SetStayOnTop: stay on top applied to ") +
                          form->GetFloatingWindowNameSafe());
    } else {
      // Leaving stay-on-top raises a visible window so it does not drop behind others.
      if (form->isVisible())
        form->raise();
      Trace(ltLevel4, QStringLiteral("TformGlobal.SetStayOnTop: stay on top cancelled ") +
                          form->GetFloatingWindowNameSafe());
    }
    // Whole-window opacity: a compositor draws it; without one the window stays opaque.
    const bool bTransparent = options && options->bTransparency && options->iTransparencyCoeff < 255;
    if (bTransparent && !FloatingWindowPlatform().HasCompositor()) {
      // Static, so the missing-compositor message is logged once per process, not once per window.
      static bool bTold = false;
      if (!bTold) {
        bTold = true;
        AddToLog(QStringLiteral("TformGlobal.SetTransparent: no compositing manager runs on this "
                                "desktop, so floating windows stay opaque"),
                 ltLevel1, ltDontShowMessage);
      }
      form->setWindowOpacity(1.0);
    } else {
      // The coefficient is masked to 0..255 and scaled, e.g. 128 gives about 0.502.
      form->setWindowOpacity(bTransparent ? (options->iTransparencyCoeff & 0xFF) / 255.0 : 1.0);
    }
    // Called whatever the opacity result, so skinned windows always set their background.
    form->InitTransparentBackground();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformGlobal.ApplyOptionsToForm: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}
