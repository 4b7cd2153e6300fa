#pragma once
// The title and effect dialog of a countdown-view window (countdowns,
// reminders' countdown windows, auction watches): the title page chooses
// between the object's own text and a title of the user's; the effect page
// switches the digit-change effect and chooses it, with a preview of the
// current second in the window's skin or fonts.

#include "app/ui/commonform.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/imagesubstancepaint.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTimer;
class TformCountdownForm;

class TformCountDownEditTitle : public TCommonDialog {
  Q_OBJECT
public:
  enum TPage : int { pgTitle = 0, pgEffect = 1 };
  explicit TformCountDownEditTitle(QWidget *parent = nullptr);
  ~TformCountDownEditTitle() override;

  // Takes the window's title type, title, effect and look; iPage is shown
  // first; iPages: bit 0 the title page, bit 1 the effect page.
  // sAutoTitle is the kind's text for the automatic title.
  void Init(const TformCountdownForm &Form, int iPage, int iPages, const QString &sAutoTitle);
  // The choices back into the window.
  void WriteBack(TformCountdownForm &Form) const;
  void Translate() override;

  int TitleType() const;
  QString Title() const;
  bool EffectActive() const;
  int Effect() const;

  // The preview: the next second painted, and one animation step.
  void PreviewSecond();
  void PreviewStep();
  const QImage &PreviewImage() const { return imPreview; }

  QTabWidget *pcPages = nullptr;
  QWidget *tsTitle = nullptr, *tsEffect = nullptr;
  QRadioButton *rbAutoTitle = nullptr, *rbOwnTitle = nullptr;
  QLineEdit *edTitle = nullptr;
  QCheckBox *cbUseEffect = nullptr;
  QComboBox *cbEffect = nullptr;
  QLabel *imEffect = nullptr;
  QTimer *TimerSecond = nullptr, *TimerMorph = nullptr;

protected:
  void done(int r) override;

private:
  void UpdateEnabling();
  void RebuildPreview();
  TImageSubstance Substance;
  TImageSubstancePaint Paint{&Substance};
  QImage imPreview;
  int iMorphStep = 11;
  QString sAutoTitleText;
};
