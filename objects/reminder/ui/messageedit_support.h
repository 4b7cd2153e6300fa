#pragma once
// What the parts of the message window's editor (messageedit*.cpp) share:
// the mock-up's fixed sizes, the editor pages, its sections, and the overlay
// that frames the hovered and the selected element.

#include "app/global.h"
#include "app/ui/colorvalue.h"
#include "objects/reminder/ui/messageappearance.h"

#include <QPainter>
#include <QWidget>

namespace qvmessageedit {


// Fixed parts of the mock-up, as on the message window.
inline constexpr int iTitleBarHeight = 20;
inline constexpr int iTitleButtonSize = 16;
inline constexpr int iPictureSize = 32;
// Editor pages.
inline constexpr int iPageTitle = 0;
inline constexpr int iPageColors = 1;
inline constexpr int iPageImage = 2;
inline constexpr int iPageText = 3;
// The section of the preview in the temporary file.
inline const char *const sPreviewSection = "Msg preview";
// Position of the editor in "forms.ini".
inline const char *const sPlacementSection = "ReminderMessageEdit";

inline void SetColors(QWidget *w, quint32 iBack, quint32 iText, const QPalette &base) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ColorToQColor(iBack, base));
  pal.setColor(QPalette::WindowText, ColorToQColor(iText, base));
  w->setPalette(pal);
}

// The program's data folder is known (not before the services object started).
inline bool HasDataFolder() { return formGlobal && !formGlobal->sDataFolder.isEmpty(); }

inline TMessageFont FontFromQFont(const QFont &f, quint32 iColor, int iAlignment) {
  TMessageFont m;
  m.sName = f.family();
  m.iSize = f.pointSize() > 0 ? f.pointSize() : 9;
  m.iColor = iColor;
  m.iAlignment = iAlignment >= 0 && iAlignment <= 2 ? iAlignment : 0;
  m.bBold = f.bold();
  m.bItalic = f.italic();
  m.bUnderline = f.underline();
  m.bStrikeOut = f.strikeOut();
  return m;
}


} // namespace qvmessageedit

// Draws the hover frame and the selection frame over the mock-up; lets every
// mouse event through to the mock-up below.
class TMessageMockOverlay : public QWidget {
public:
  explicit TMessageMockOverlay(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QRect rHover;
  QRect rSelected;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    if (!rSelected.isNull()) {
      QPen pen(palette().color(QPalette::Highlight), 2);
      p.setPen(pen);
      p.drawRect(rSelected.adjusted(1, 1, -1, -1));
    }
    if (!rHover.isNull() && rHover != rSelected) {
      QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
      p.setPen(pen);
      p.drawRect(rHover.adjusted(0, 0, -1, -1));
    }
  }
};
