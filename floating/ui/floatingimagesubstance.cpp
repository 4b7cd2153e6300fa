/*
 * Paints a time span into an off-screen RGB picture (ImageOut) through ImageSubstancePaint, and
 * copies only the changed rectangles of that picture onto the window.
 * InitFloatingFormImageSubstance loads the layout from the INI section. LoadPaint then sizes the
 * window and the picture, loads fonts or skin images and prepares the paint lines. Display stores
 * the interval and title, and DisplayData paints their texts; repeated DisplayMorph calls then run
 * up to 11 animation steps. Every size change (zoom, actual size, full screen, restore) edits
 * Sizes and goes through DoAfterResize, which rebuilds the picture and repaints the stored data.
 * With a see-through background, each flush of changed rectangles also recomputes the window shape
 * from the picture's key-coloured pixels.
 */
#include "floating/ui/floatingimagesubstance.h"

#include "app/global.h"
#include "app/translator.h"
#include "core/datetime.h"
#include "core/log.h"
#include "platform/floatingwindow.h"
#include "floating/ui/floatingregistry.h"
#include "floating/ui/sticklist.h"
#include "settings/optionsdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// One minute, in milliseconds, between two raises of the floating windows.
constexpr qint64 kStayOnTopEveryMs = 60000;

// Another program's topmost window may have covered the floating windows:
// with the option "StayOnTop" they are placed topmost again (without
// activation, move or size) once a minute, all together, from the first
// window that displays; not while a full-screen window is in front.
void KeepFloatingFormsOnTop() {
  // A function-local static is shared by every window of the process, so the once-a-minute limit
  // holds for all windows together rather than per window; on the first call the timer is invalid
  // and the raise happens at once.
  static QElapsedTimer last;
  if (last.isValid() && last.elapsed() < kStayOnTopEveryMs)
    return;
  // The timer restarts before the option and full-screen checks, so a skipped raise also waits a
  // full minute before the next try.
  last.start();
  // Without the global form there are no options, and nothing is raised.
  const TOptionsData *options = formGlobal ? formGlobal->OptionsData.get() : nullptr;
  if (!options || !options->bStayOnTop || IsForegroundFullScreen())
    return;
  for (QWidget *form : TFloatingRegistry::Instance().Forms())
    if (form->isVisible())
      form->raise();
}

// Falls back to a "Skins" folder beside the executable when the global form does not exist.
QString SkinPath() {
  return formGlobal ? formGlobal->GetSkinPath()
                    : QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/");
}

} // namespace

TformFloatingFormImageSubstance::TformFloatingFormImageSubstance(QWidget *parent)
    : TformFloatingForm(parent) {
  // The toolkit does not erase the background before each paintEvent; paintEvent draws the
  // picture's rows over the area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TformFloatingFormImageSubstance::LogErrorIS(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformFloatingFormImageSubstance.%1: %2")
               .arg(QLatin1String(sMethod), QString::fromUtf8(e.what())),
           ltLevel0, ltDontShowMessage);
}

// Gathers the kind's virtual defaults. They are handed to the layout's INI read and write so that
// each kind's own title, format and field defaults apply.
TSkinnedKindDefaults TformFloatingFormImageSubstance::KindDefaults() const {
  TSkinnedKindDefaults k;
  k.sTitle = GetFloatingFormTitle();
  k.iFormatID = GetDefaultFormatID();
  k.iFMonth = GetFMonthDefault();
  k.iFWeek = GetFWeekDefault();
  k.iFDay = GetFDayDefault();
  k.iFHour = GetFHourDefault();
  k.iFMin = GetFMinDefault();
  k.iFSec = GetFSecDefault();
  return k;
}

// One text per paint line, built by the layout from the interval and title that Display last
// stored; DisplayData sends text i to paint line i.
QStringList TformFloatingFormImageSubstance::DisposeData() const {
  return Layout.DisposeData(irIntervalOut, sTitleOut);
}

// A preview uses the format's natural size. Otherwise the picture is the window minus its border,
// at least 1×1 so a zero-sized QImage is never made: a 120×40 window with border 2 gives 118×38.
void TformFloatingFormImageSubstance::GetImageSize(QPoint &size) {
  if (bPreview) {
    GetFormDefaultSizeNoBorder(size);
    return;
  }
  const int b = GetFormBorder();
  size = {std::max(width() - b, 1), std::max(height() - b, 1)};
}

// Base settings load first, then the layout. When the section holds no groups, a normal window
// falls back to the kind's default layout, while a preview keeps what it has. BuildFormat runs in
// both cases, and failures are only logged.
void TformFloatingFormImageSubstance::LoadFromInifile(const TCustomIniFile &ini, const QString &s) {
  try {
    TformFloatingForm::LoadFromInifile(ini, s);
    const bool bGroups = Layout.LoadFromIni(ini, s, KindDefaults());
    if (!bGroups && !bPreview)
      RestoreDefault();
    Layout.BuildFormat();
  } catch (const std::exception &e) {
    LogErrorIS("LoadFromInifile", e);
  }
}

void TformFloatingFormImageSubstance::SaveToInifile(TCustomIniFile &ini, const QString &s) {
  try {
    TformFloatingForm::SaveToInifile(ini, s);
    Layout.SaveToIni(ini, s, KindDefaults());
  } catch (const std::exception &e) {
    LogErrorIS("SaveToInifile", e);
  }
}

// The natural size comes from slFormat, so it is only current after Layout.BuildFormat has run.
void TformFloatingFormImageSubstance::GetFormDefaultSizeNoBorder(QPoint &size) {
  size = TImageSubstancePaint::GetInitialSize(Layout.slFormat);
}

// A preview always takes the natural size plus the border and ignores the zoomed size in Sizes.
void TformFloatingFormImageSubstance::SetFormSize() {
  if (!bPreview) {
    TformFloatingForm::SetFormSize();
    return;
  }
  QPoint d;
  GetFormDefaultSizeNoBorder(d);
  const int b = GetFormBorder();
  resize(d.x() + b, d.y() + b);
}

// Rebuilds the format and makes the natural size the zoomed size with no left/bottom offsets. The
// layout operations call it after each change, so the next DoAfterResize shows the new layout at
// 100%.
void TformFloatingFormImageSubstance::ResetSize() {
  Layout.BuildFormat();
  GetFormDefaultSizeNoBorder(Sizes.pFormDefaultSize);
  Sizes.pLeftBottomDelta = {0, 0};
  Sizes.pFormZoomedSize = Sizes.pFormDefaultSize;
}

void TformFloatingFormImageSubstance::RestoreDefault() { ResetSize(); }

// bPreview must be set before InitFloatingForm, because LoadFromInifile reads it to decide whether
// to fall back to the default layout; bBuilt is set first so that InitTransparentBackground acts
// from then on.
void TformFloatingFormImageSubstance::InitFloatingFormImageSubstance(int A_iParentID,
                                                                    const QString &A_sIniFile,
                                                                    bool A_bPreview) {
  bPreview = A_bPreview;
  if (bPreview)
    SetIgnorMode();
  bBuilt = true;
  InitFloatingForm(A_iParentID, A_sIniFile);
  // A window always starts out of full screen; LoadPaint then builds the picture from the loaded
  // layout.
  bFullScreen = false;
  LoadPaint();
}

// The picture is reallocated only when its size differs. DisplayType 2 draws with the layout's
// fonts, and any other type uses skin images; a blank skin name passes an empty path along with
// the default images.
void TformFloatingFormImageSubstance::LoadPaint() {
  try {
    GetFormDefaultSizeNoBorder(Sizes.pFormDefaultSize);
    SetFormSize();
    QPoint size;
    GetImageSize(size);
    if (ImageOut.size() != QSize(size.x(), size.y()))
      ImageOut = QImage(size.x(), size.y(), QImage::Format_RGB888);
    if (Layout.DisplayType == 2)
      ImageSubstance.LoadFont(Layout.sTextFont, Layout.bTextFontBold, Layout.bTextFontItalic,
                              Layout.bTextFontUnderline, Layout.bTextFontStrikeOut, Layout.iTextFontColor,
                              Layout.iTextBackGroundColor, Layout.sNumbersFont, Layout.bNumbersFontBold,
                              Layout.bNumbersFontItalic, Layout.bNumbersFontUnderline,
                              Layout.bNumbersFontStrikeOut, Layout.iNumbersFontColor,
                              Layout.iNumbersBackGroundColor, Layout.bUseCompatibleFont);
    else
      ImageSubstance.LoadImages(Layout.sSkin.trimmed().isEmpty() ? QString() : SkinPath() + Layout.sSkin,
                                DefaultNumbersImage(), DefaultTextImage());
    // Example: a delta of (10, 5) gives a left offset of 10 and a bottom offset of 5, with top and
    // right 0. The effect is 0 while the layout's effect is inactive.
    const QPoint e = bPreview ? QPoint(0, 0) : Sizes.pLeftBottomDelta;
    // Offsets: left, top, right, bottom.
    ImageSubstancePaint.Init(&ImageOut, size.x(), size.y(), QRect(e.x(), 0, 0, e.y()),
                             Layout.bEffectActive ? Layout.iEffect : 0, Layout.slFormat);
    // The old texts are dropped, and the rectangles marked by Init are discarded because update()
    // repaints the whole window anyway.
    slPaint.clear();
    InitTransparentBackground();
    ImageSubstancePaint.TakeDirty();
    update();
  } catch (const std::exception &e) {
    LogErrorIS("LoadPaint", e);
  }
}

// Does nothing before InitFloatingFormImageSubstance has set bBuilt. Switching the shape off
// empties the cached shape so that a later switch-on sends it anew. The platform is called only
// once the native window exists, since winId() would otherwise create it.
void TformFloatingFormImageSubstance::InitTransparentBackground() {
  if (!bBuilt)
    return;
  bShapeOn = Layout.bTransparentBackground;
  if (!bShapeOn) {
    arShape.clear();
    if (testAttribute(Qt::WA_WState_Created))
      FloatingWindowPlatform().ClearWindowShape(quintptr(winId()));
    return;
  }
  UpdateShape();
}

// The window's shape: every pixel that is not the key colour, as runs of rows
// (the border always stays).
void TformFloatingFormImageSubstance::UpdateShape() {
  // The key colour is NumberBGColor, compared byte by byte against the RGB888 rows (3 bytes per
  // pixel, red first). The extra step at x == width closes a run that reaches the right edge.
  // Example: a row "K A A K" at y=0 gives QRect(1+o, o, 2, 1).
  if (!bShapeOn)
    return;
  const QColor key = ImageSubstance.NumberBGColor;
  const uchar kr = uchar(key.red()), kg = uchar(key.green()), kb = uchar(key.blue());
  const int o = GetFormBorder() / 2;
  QList<QRect> rects;
  if (o > 0) {
    rects << QRect(0, 0, width(), 1) << QRect(0, height() - 1, width(), 1) << QRect(0, 0, 1, height())
          << QRect(width() - 1, 0, 1, height());
  }
  for (int y = 0; y < ImageOut.height(); ++y) {
    const uchar *p = ImageOut.constScanLine(y);
    int start = -1;
    for (int x = 0; x <= ImageOut.width(); ++x) {
      const bool bKey = x == ImageOut.width() ||
                        (p[3 * x] == kr && p[3 * x + 1] == kg && p[3 * x + 2] == kb);
      if (!bKey && start < 0)
        start = x;
      if (bKey && start >= 0) {
        // Joins the run with the same run of the row above.
        QRect r(start + o, y + o, x - start, 1);
        // Only the rectangle added last is checked, so runs stack into one rectangle only when
        // each row has a single run in the same place. The size test keeps the four border lines
        // from ever being extended.
        if (!rects.isEmpty() && rects.last().x() == r.x() && rects.last().width() == r.width() &&
            rects.last().bottom() + 1 == r.y() && rects.size() > (o > 0 ? 4 : 0))
          rects.last().setBottom(r.y());
        else
          rects << r;
        start = -1;
      }
    }
  }
  // FlushDirty calls this on every change, so an unchanged shape sends nothing to the platform.
  if (rects == arShape)
    return;
  arShape = rects;
  if (rects.isEmpty())
    rects << QRect(0, 0, 1, 1); // an empty shape would be the whole window
  FloatingWindowPlatform().SetWindowShape(quintptr(winId()), rects);
}

void TformFloatingFormImageSubstance::showEvent(QShowEvent *e) {
  TformFloatingForm::showEvent(e);
  // The shape goes through another connection to the display: it is sent again
  // once the toolkit has surely created and mapped the window.
  if (bShapeOn)
    QTimer::singleShot(100, this, [this] {
      // The cache is emptied so that the equality test in UpdateShape cannot skip the resend.
      arShape.clear();
      UpdateShape();
    });
}

// The interval and title are kept so that DoAfterResize can repaint them at the new size.
void TformFloatingFormImageSubstance::Display(const TIntervalRecord &A_irInterval, const QString &A_sTitle) {
  irIntervalOut = A_irInterval;
  sTitleOut = A_sTitle;
  DisplayData();
}

void TformFloatingFormImageSubstance::DisplayData() {
  try {
    // Restarts the animation at step 0, even when there are no paint lines.
    iMorphIteration = 0;
    const int n = ImageSubstancePaint.Count();
    if (n == 0)
      return;
    const QStringList texts = DisposeData();
    ImageSubstancePaint.ResetMorphPaint();
    // The picture is kept whole in ImageOut and the window repaints what the
    // desktop uncovers from it: only the characters that change are painted.
    for (int i = 0; i < n && i < texts.size(); ++i) {
      // An empty text leaves that line's earlier pixels in ImageOut untouched.
      if (texts.at(i).isEmpty())
        continue;
      if (TISPLine *line = ImageSubstancePaint.Items(i))
        line->Paint(texts.at(i), nullptr);
    }
    slPaint = texts;
    FlushDirty();
    // Raising, showing and moving apply only to real windows, never to previews.
    if (!bPreview)
      KeepFloatingFormsOnTop();
    // Shows a hidden window only if the user wants it shown and the registry allows it (not while
    // the program hides its windows), then moves it onto the desktop.
    if (!isVisible() && bFormVisible && !bPreview && TFloatingRegistry::Instance().MayShow(this)) {
      show();
      MoveFormInDesktop();
    }
  } catch (const std::exception &e) {
    LogErrorIS("DisplayData", e);
  }
}

void TformFloatingFormImageSubstance::DisplayMorph() {
  // Without an effect only step 0 runs; with one, steps 0 to 10 run. iMorphIteration starts at 11,
  // so nothing animates before the first Display.
  if (iMorphIteration < 11 && (ImageSubstance.EffectID != 0 || iMorphIteration < 1)) {
    ImageSubstancePaint.ProcessMorphPaint(iMorphIteration);
    ++iMorphIteration;
    FlushDirty();
  }
}

// Rectangles come in picture coordinates and are shifted by half the border into window
// coordinates: with border 2, (0,0,10,10) is updated at (1,1,10,10). The shape is recomputed only
// when something changed.
void TformFloatingFormImageSubstance::FlushDirty() {
  const QList<QRect> dirty = ImageSubstancePaint.TakeDirty();
  if (dirty.isEmpty())
    return;
  UpdateShape();
  const int o = GetFormBorder() / 2;
  for (const QRect &r : dirty)
    update(r.translated(o, o));
}

// The requested rectangle is moved back into picture coordinates and clipped to the picture before
// copying. The border is a 1-pixel frame drawn in iBorderColor.
void TformFloatingFormImageSubstance::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  const int o = GetFormBorder() / 2;
  // Row by row: the toolkit hands a blit of several rows to its thread pool,
  // which would wake two more threads for every repaint of every window;
  // single rows are copied on this thread.
  const QRect src = e->rect().translated(-o, -o).intersected(ImageOut.rect());
  for (int y = src.top(); y <= src.bottom(); ++y)
    p.drawImage(QPoint(src.left() + o, y + o), ImageOut, QRect(src.left(), y, src.width(), 1));
  if (Sizes.bBorder) {
    p.setPen(ValueToColor(iBorderColor));
    p.drawRect(0, 0, width() - 1, height() - 1);
  }
}

// Unlike LoadPaint, this always reallocates the picture and does not reload fonts or skins. It
// then resets the shape and repaints the stored interval through DisplayData.
void TformFloatingFormImageSubstance::DoAfterResize() {
  try {
    TformFloatingForm::DoAfterResize();
    SetFormSize();
    QPoint size;
    GetImageSize(size);
    ImageOut = QImage(size.x(), size.y(), QImage::Format_RGB888);
    const QPoint e = bPreview ? QPoint(0, 0) : Sizes.pLeftBottomDelta;
    ImageSubstancePaint.Init(&ImageOut, size.x(), size.y(), QRect(e.x(), 0, 0, e.y()),
                             Layout.bEffectActive ? Layout.iEffect : 0, Layout.slFormat);
    ImageSubstancePaint.TakeDirty();
    update();
    InitTransparentBackground();
    DisplayData();
  } catch (const std::exception &e) {
    LogErrorIS("DoAfterResize", e);
  }
}

// --- zoom -------------------------------------------------------------------------------------------

void TformFloatingFormImageSubstance::ZoomIn() {
  // Each step grows the zoomed size by half the natural size, for example from 200×60 to 300×90.
  // The result is capped so that it, the left/bottom delta and the border fit the virtual desktop.
  // Without a screen the limit is 32768 pixels.
  if (bFullScreen)
    return;
  const QSize s = screen() ? screen()->virtualSize() : QSize(1 << 15, 1 << 15);
  if (width() >= s.width() || height() >= s.height())
    return;
  const QPoint d = Sizes.pFormDefaultSize;
  QPoint &z = Sizes.pFormZoomedSize;
  z += QPoint(d.x() / 2, d.y() / 2);
  const int b = GetFormBorder();
  z.setX(std::min(z.x(), s.width() - Sizes.pLeftBottomDelta.x() - b));
  z.setY(std::min(z.y(), s.height() - Sizes.pLeftBottomDelta.y() - b));
  DoAfterResize();
}

// Clears the full-screen flag without restoring the earlier position. Each step shrinks by half
// the natural size, never below it, so 300×90 with a natural size of 200×60 becomes 200×60.
void TformFloatingFormImageSubstance::ZoomOut() {
  bFullScreen = false;
  const QPoint d = Sizes.pFormDefaultSize;
  const int b = GetFormBorder();
  if (width() <= d.x() + b || height() <= d.y() + b)
    return;
  QPoint &z = Sizes.pFormZoomedSize;
  z -= QPoint(d.x() / 2, d.y() / 2);
  z.setX(std::max(z.x(), d.x()));
  z.setY(std::max(z.y(), d.y()));
  DoAfterResize();
}

// Leaving full screen this way moves the window to the top-left corner rather than back to where
// it was.
void TformFloatingFormImageSubstance::SetActualSize() {
  if (bFullScreen) {
    bFullScreen = false;
    move(0, 0);
  }
  ResetSize();
  DoAfterResize();
}

// The previous values are saved only on the first entry, so a repeated call keeps the values from
// before full screen for SetPrevSize. The window is placed one border width up and left of the
// nearest monitor's bounds; the fallbacks are the screen geometry, then 800×600.
void TformFloatingFormImageSubstance::SetFullScreenSize() {
  if (!bFullScreen) {
    pLeftBottomDeltaPrev = Sizes.pLeftBottomDelta;
    pFormZoomedSizePrev = Sizes.pFormZoomedSize;
    iLeftPrev = x();
    iTopPrev = y();
  }
  bFullScreen = true;
  Sizes.pLeftBottomDelta = {0, 0};
  const TNSMonitor *m = TformStickList::Monitors().MonitorNearest(geometry());
  const QRect area = m ? m->BoundsRect : (screen() ? screen()->geometry() : QRect(0, 0, 800, 600));
  const int b = GetFormBorder();
  move(area.left() - b, area.top() - b);
  Sizes.pFormZoomedSize = {area.width() + b, area.height() + b};
  DoAfterResize();
}

// Restores the delta, zoomed size and position saved when full screen began; outside full screen
// it does nothing.
void TformFloatingFormImageSubstance::SetPrevSize() {
  if (!bFullScreen)
    return;
  bFullScreen = false;
  Sizes.pLeftBottomDelta = pLeftBottomDeltaPrev;
  Sizes.pFormZoomedSize = pFormZoomedSizePrev;
  move(iLeftPrev, iTopPrev);
  DoAfterResize();
}

void TformFloatingFormImageSubstance::keyPressEvent(QKeyEvent *e) {
  // Escape leaves full screen; every other key goes to the base window.
  if (e->key() == Qt::Key_Escape && bFullScreen) {
    SetPrevSize();
    return;
  }
  TformFloatingForm::keyPressEvent(e);
}

void TformFloatingFormImageSubstance::ChangeSkinRandom() {
  // Applies only when random skins are on and the window draws skins rather than fonts. A blank
  // name, or the current skin in any letter case, keeps the skin and avoids a reload.
  if (!Layout.bSkinRandom || Layout.DisplayType == 2)
    return;
  const QString s = GetRandomSkin(SkinPath());
  if (s.trimmed().isEmpty() || s.compare(Layout.sSkin, Qt::CaseInsensitive) == 0)
    return;
  Layout.sSkin = s;
  LoadPaint();
}

void TformFloatingFormImageSubstance::FillListMorphs(QList<std::pair<QString, int>> &slMorph) const {
  TImageSubstance::FillListMorphs(slMorph);
}

// --- layout operations ------------------------------------------------------------------------------

QString TformFloatingFormImageSubstance::DeleteLine(int iLine) {
  // Each structural change resets the window to the natural size of the new layout.
  const QString s = Layout.DeleteLine(iLine);
  ResetSize();
  return s;
}

QPoint TformFloatingFormImageSubstance::InsertLine(int iLine, TLineType iLineType) {
  const QPoint p = Layout.InsertLine(iLine, iLineType);
  ResetSize();
  return p;
}

void TformFloatingFormImageSubstance::MoveLine(int iLineFrom, int iLineTo) {
  Layout.MoveLine(iLineFrom, iLineTo);
  ResetSize();
}

QString TformFloatingFormImageSubstance::DeleteData(int iColumn, int iLine) {
  const QString s = Layout.DeleteData(iColumn, iLine);
  ResetSize();
  return s;
}

QPoint TformFloatingFormImageSubstance::InsertData(int iColumn, int iLine, const QString &sDataType) {
  // The kind's hook first turns the editors' data type key into its XML form.
  const QPoint p = Layout.InsertDataDirect(iColumn, iLine, DataTypeToXML(sDataType));
  ResetSize();
  return p;
}

QPoint TformFloatingFormImageSubstance::InsertDataDirect(int iColumn, int iLine, const QString &sData) {
  // Unlike InsertData, this and MoveData change the layout without resetting the size.
  return Layout.InsertDataDirect(iColumn, iLine, sData);
}

void TformFloatingFormImageSubstance::MoveData(int iColumnFrom, int iLineFrom, int iColumnTo, int iLineTo) {
  Layout.MoveData(iColumnFrom, iLineFrom, iColumnTo, iLineTo);
}

// --- menu and mouse ---------------------------------------------------------------------------------

void TformFloatingFormImageSubstance::BuildContextMenu(QMenu &menu) {
  // Tr takes a text number and a default text.
  QMenu *zoom = menu.addMenu(Tr(96, QStringLiteral("Zoom")));
  zoom->addAction(Tr(97, QStringLiteral("Zoom In")), QKeySequence(Qt::CTRL | Qt::Key_PageDown), this,
                  &TformFloatingFormImageSubstance::ZoomIn);
  zoom->addAction(Tr(98, QStringLiteral("Zoom Out")), QKeySequence(Qt::CTRL | Qt::Key_PageUp), this,
                  &TformFloatingFormImageSubstance::ZoomOut);
  zoom->addAction(Tr(99, QStringLiteral("Actual Size")), QKeySequence(Qt::CTRL | Qt::Key_A), this,
                  &TformFloatingFormImageSubstance::SetActualSize);
  zoom->addAction(Tr(100, QStringLiteral("Full Screen")), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                  &TformFloatingFormImageSubstance::SetFullScreenSize);
}

void TformFloatingFormImageSubstance::contextMenuEvent(QContextMenuEvent *e) {
  // The menu is built anew on each right click, and exec blocks until it closes.
  QMenu menu(this);
  BuildContextMenu(menu);
  menu.exec(e->globalPos());
}

void TformFloatingFormImageSubstance::FormDblClick() {
  // Sends the edit command only when a callback was set.
  if (fCallBack)
    fCallBack(TWindowCommand::Edit);
}

void TformFloatingFormImageSubstance::mouseDoubleClickEvent(QMouseEvent *e) {
  // Only a left-button double click counts.
  if (e->button() == Qt::LeftButton)
    FormDblClick();
}
