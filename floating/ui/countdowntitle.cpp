/*
 * Runs the countdown title and effect dialog, with one tab that chooses between the automatic
 * title and the user's own text and one that switches and chooses the digit-change effect. Init
 * copies a window's title type, title, effect and look into the controls and starts the preview,
 * and WriteBack copies the choices back into a window. The preview is a 22×16 image holding one
 * two-digit line, repainted from the current second each time TimerSecond fires. With an effect
 * on, TimerMorph then plays morph steps 0 to 10, one every 30 ms, and each frame is shown three
 * times enlarged.
 */
#include "floating/ui/countdowntitle.h"

#include "app/global.h"
#include "app/translator.h"
#include "core/datetime.h"
#include "core/log.h"
#include "floating/ui/countdownform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The preview picture's size in pixels; the label reserves four times this (88×64) and shows the
// picture three times enlarged (66×48), centred.
constexpr int kPreviewWidth = 22, kPreviewHeight = 16;
}

TformCountDownEditTitle::TformCountDownEditTitle(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formCountDownEditTitle"));
  auto *main = new QVBoxLayout(this);
  pcPages = new QTabWidget(this);
  main->addWidget(pcPages);

  tsTitle = new QWidget(pcPages);
  auto *title = new QVBoxLayout(tsTitle);
  rbAutoTitle = new QRadioButton(tsTitle);
  rbOwnTitle = new QRadioButton(tsTitle);
  edTitle = new QLineEdit(tsTitle);
  title->addWidget(rbAutoTitle);
  title->addWidget(rbOwnTitle);
  title->addWidget(edTitle);
  title->addStretch(1);
  // Added first, so its tab index is pgTitle (0) and the effect tab's is pgEffect (1); Translate
  // and Init address the tabs by these indices.
  pcPages->addTab(tsTitle, QString());

  tsEffect = new QWidget(pcPages);
  auto *effect = new QVBoxLayout(tsEffect);
  cbUseEffect = new QCheckBox(tsEffect);
  cbEffect = new QComboBox(tsEffect);
  imEffect = new QLabel(tsEffect);
  imEffect->setAlignment(Qt::AlignCenter);
  imEffect->setMinimumSize(4 * kPreviewWidth, 4 * kPreviewHeight);
  imEffect->setAutoFillBackground(true);
  effect->addWidget(cbUseEffect);
  effect->addWidget(cbEffect);
  effect->addWidget(imEffect, 1);
  pcPages->addTab(tsEffect, QString());

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  main->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  QList<std::pair<QString, int>> effects;
  // Each entry carries its effect id as item data, which Init looks up with findData and Effect
  // reads back.
  TImageSubstance::FillListMorphs(effects);
  for (const auto &[name, id] : effects)
    cbEffect->addItem(name, id);

  connect(rbAutoTitle, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  // The preview is rebuilt because Paint.Init is given effect id 0 while the effect is off.
  connect(cbUseEffect, &QCheckBox::toggled, this, [this] {
    UpdateEnabling();
    RebuildPreview();
  });
  connect(cbEffect, &QComboBox::currentIndexChanged, this, [this] { RebuildPreview(); });

  TimerSecond = new QTimer(this);
  TimerSecond->setInterval(1000);
  connect(TimerSecond, &QTimer::timeout, this, &TformCountDownEditTitle::PreviewSecond);
  TimerMorph = new QTimer(this);
  TimerMorph->setInterval(30);
  connect(TimerMorph, &QTimer::timeout, this, &TformCountDownEditTitle::PreviewStep);
  Translate();
}

TformCountDownEditTitle::~TformCountDownEditTitle() = default;

void TformCountDownEditTitle::Translate() {
  setWindowTitle(Tr(4420, QStringLiteral("Countdown Title and Effect")));
  pcPages->setTabText(pgTitle, Tr(4421, QStringLiteral("Title")));
  pcPages->setTabText(pgEffect, Tr(4422, QStringLiteral("Effect")));
  // Init stores the kind's text before calling Translate again, so the automatic-title button
  // shows that text instead of the reminder wording.
  rbAutoTitle->setText(sAutoTitleText.isEmpty()
                           ? Tr(619, QStringLiteral("Use reminder message as countdown title"))
                           : sAutoTitleText);
  rbOwnTitle->setText(Tr(4423, QStringLiteral("&Define countdown title")));
  cbUseEffect->setText(Tr(4424, QStringLiteral("&Use Effect")));
}

void TformCountDownEditTitle::Init(const TformCountdownForm &Form, int iPage, int iPages,
                                   const QString &sAutoTitle) {
  try {
    sAutoTitleText = sAutoTitle;
    Translate();
    // Bit 0 shows the title tab and bit 1 the effect tab, so iPages 2 shows only the effect tab
    // and 3 shows both.
    pcPages->setTabVisible(pgTitle, iPages & 1);
    pcPages->setTabVisible(pgEffect, iPages & 2);
    pcPages->setCurrentIndex(iPage);
    (Form.CountDownTitleType == 1 ? rbAutoTitle : rbOwnTitle)->setChecked(true);
    edTitle->setText(Form.Layout.sTitle);
    cbUseEffect->setChecked(Form.Layout.bEffectActive);
    const int index = cbEffect->findData(Form.Layout.iEffect);
    // An effect id not in the list falls back to the first entry.
    cbEffect->setCurrentIndex(index < 0 ? 0 : index);
    // The preview uses the window's skin or fonts.
    const TSkinnedLayout &l = Form.Layout;
    // Display type 2 paints with the window's fonts; any other type uses its skin images, and an
    // empty skin name or a missing formGlobal passes an empty path alongside the default number
    // and text images.
    if (l.DisplayType == 2)
      Substance.LoadFont(l.sTextFont, l.bTextFontBold, l.bTextFontItalic, l.bTextFontUnderline,
                         l.bTextFontStrikeOut, l.iTextFontColor, l.iTextBackGroundColor, l.sNumbersFont,
                         l.bNumbersFontBold, l.bNumbersFontItalic, l.bNumbersFontUnderline,
                         l.bNumbersFontStrikeOut, l.iNumbersFontColor, l.iNumbersBackGroundColor,
                         l.bUseCompatibleFont);
    else
      Substance.LoadImages(l.sSkin.trimmed().isEmpty() || !formGlobal
                               ? QString()
                               : formGlobal->GetSkinPath() + l.sSkin,
                           DefaultNumbersImage(), DefaultTextImage());
    QPalette pal = imEffect->palette();
    // With a border the preview sits on the window's border colour, otherwise on the dialog's dark
    // colour.
    pal.setColor(QPalette::Window, Form.Sizes.bBorder ? ValueToColor(Form.iBorderColor)
                                                      : palette().color(QPalette::Dark));
    imEffect->setPalette(pal);
    UpdateEnabling();
    RebuildPreview();
    TimerSecond->start();
  } catch (const std::exception &e) {
    // A failure is only logged, with no message to the user, and the dialog keeps whatever had
    // been set before the throw.
    AddToLog(QStringLiteral("TformCountDownEditTitle.Init: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
}

void TformCountDownEditTitle::WriteBack(TformCountdownForm &Form) const {
  // Only these four fields are written; the window's skin, fonts and border stay as they were.
  Form.CountDownTitleType = TitleType();
  Form.Layout.sTitle = Title();
  Form.Layout.bEffectActive = EffectActive();
  Form.Layout.iEffect = Effect();
}

// 1 is the automatic title and 2 the user's own, the two values LoadFromInifile accepts.
int TformCountDownEditTitle::TitleType() const { return rbAutoTitle->isChecked() ? 1 : 2; }
QString TformCountDownEditTitle::Title() const { return edTitle->text(); }
bool TformCountDownEditTitle::EffectActive() const { return cbUseEffect->isChecked(); }
int TformCountDownEditTitle::Effect() const { return cbEffect->currentData().toInt(); }

void TformCountDownEditTitle::UpdateEnabling() {
  edTitle->setEnabled(rbOwnTitle->isChecked());
  cbEffect->setEnabled(cbUseEffect->isChecked());
}

void TformCountDownEditTitle::RebuildPreview() {
  try {
    imPreview = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB888);
    // An inactive effect is passed as id 0; the single line is a Number line that PreviewSecond
    // fills with the seconds.
    Paint.Init(&imPreview, kPreviewWidth, kPreviewHeight, QRect(), EffectActive() ? Effect() : 0,
               {TLineFormat{QStringLiteral("\"s\"99"), TLineType::Number}});
    // Left at 11 if PreviewSecond returns early, so a running TimerMorph stops at its next tick;
    // otherwise PreviewSecond resets it to 0.
    iMorphStep = 11;
    PreviewSecond();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformCountDownEditTitle.RebuildPreview: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}

void TformCountDownEditTitle::PreviewSecond() {
  // Nothing is painted until Paint.Init has created a line, for example when it threw.
  if (Paint.Count() == 0)
    return;
  int y, m, d, h, n, s, ms;
  qv::DecodeDateTime(qv::Now(), y, m, d, h, n, s, ms);
  Paint.ResetMorphPaint();
  if (TISPLine *line = Paint.Items(0))
    line->Paint(QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')), nullptr);
  Paint.TakeDirty();
  iMorphStep = 0;
  // With an effect, TimerMorph plays steps 0 to 10, eleven steps of 30 ms (about 330 ms), well
  // inside the one-second tick.
  if (EffectActive())
    TimerMorph->start();
  else
    PreviewStep(); // without an effect the new digits stand at once
  imEffect->setPixmap(QPixmap::fromImage(imPreview.scaled(imPreview.size() * 3)));
}

void TformCountDownEditTitle::PreviewStep() {
  // After step 10 the morph timer stops, and any later call does nothing until PreviewSecond
  // resets the step.
  if (iMorphStep > 10) {
    TimerMorph->stop();
    return;
  }
  Paint.ProcessMorphPaint(iMorphStep++);
  Paint.TakeDirty();
  // Without an effect one step completes the change, and setting 11 makes the next call stop.
  if (!EffectActive())
    iMorphStep = 11;
  imEffect->setPixmap(QPixmap::fromImage(imPreview.scaled(imPreview.size() * 3)));
}

void TformCountDownEditTitle::done(int r) {
  // Both timers belong to the dialog, which outlives done, so they are stopped here to keep them
  // from repainting after it closes.
  TimerSecond->stop();
  TimerMorph->stop();
  TCommonDialog::done(r);
}
