/*
 * Builds the Quick Task window: kind buttons two to a row, a row with web export and time
 * synchronisation, two hint lines, and a bottom row with the "next run" check box and a close
 * button. One window is tracked at a time through the guarded pointer gQuickTask, which
 * ShowQuickTask consults to bring an open window forward instead of making another. The page
 * buttons only post a message to the main window, and their enabled state is read again from the
 * Main Window and the main form's hooks each time the window is shown. Closing stores the check
 * box, and the window then deletes itself.
 */
#include "scripting/ui/quicktask.h"

#include "app/global.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "app/ui/commandmessages.h"
#include "app/ui/mainwindow.h"
#include "app/ui/services.h"
#include "scripting/ui/maincontrolcenter.h"
#include "settings/optionsdata.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

namespace {

// A QPointer becomes null when the window is deleted, so Current returns null after the window
// closed rather than a dangling pointer.
QPointer<TFormQuickTask> gQuickTask;

// Logs at level 0 without showing a message, prefixed with the class and method name.
void LogFailure(const char *sMethod, const std::exception &e) {
  AddToLog(QStringLiteral("TFormQuickTask.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// Kind names of the buttons, in the order of arKindModes.
constexpr std::array<int, 7> arKindNames{322, 52, 323, 324, 325, 326, 375};

} // namespace

TFormQuickTask::TFormQuickTask(QWidget *parent) : TCommonForm(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormQuickTask"));
  // With delete-on-close, each reopening after a close builds a fresh window.
  setAttribute(Qt::WA_DeleteOnClose);
  gQuickTask = this;

  lbWhatToDo = new QLabel(this);
  QFont big = lbWhatToDo->font();
  big.setBold(true);
  // The question is bold and 1.2 times the default point size.
  big.setPointSizeF(big.pointSizeF() * 1.2);
  lbWhatToDo->setFont(big);

  auto *grid = new QGridLayout;
  for (size_t i = 0; i < btKinds.size(); ++i) {
    btKinds[i] = new QPushButton(this);
    // Three text lines high, room for the two-line caption that Translate sets.
    btKinds[i]->setMinimumHeight(btKinds[i]->fontMetrics().height() * 3);
    // The mode is captured by value, so each button keeps its own page.
    const int mode = arKindModes[i];
    connect(btKinds[i], &QPushButton::clicked, this, [this, mode] { OpenPage(mode); });
    // Button i goes to row i/2, column i%2: six buttons fill rows 0 to 2 and the seventh, index 6,
    // stands alone at row 3, column 0.
    grid->addWidget(btKinds[i], int(i) / 2, int(i) % 2);
  }
  btWebExport = new QPushButton(this);
  connect(btWebExport, &QPushButton::clicked, this, [this] { OpenPage(mpWebExport); });
  btSynchronizeTime = new QPushButton(this);
  connect(btSynchronizeTime, &QPushButton::clicked, this, &TFormQuickTask::SynchronizeTime);
  auto *tools = new QHBoxLayout;
  tools->addWidget(btWebExport);
  tools->addWidget(btSynchronizeTime);

  lbHint1 = new QLabel(this);
  lbHint2 = new QLabel(this);
  cbShowNextRun = new QCheckBox(this);
  cbShowNextRun->setChecked(formGlobal && formGlobal->OptionsData &&
                            formGlobal->OptionsData->bShowQuickTask);
  // clicked fires only on a user's click, so the option is saved at once; closeEvent stores it
  // again.
  connect(cbShowNextRun, &QCheckBox::clicked, this, &TFormQuickTask::StoreShowQuickTask);
  btClose = new QPushButton(this);
  connect(btClose, &QPushButton::clicked, this, &QWidget::close);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(cbShowNextRun);
  bottom->addStretch(1);
  bottom->addWidget(btClose);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbWhatToDo);
  layout->addLayout(grid);
  layout->addLayout(tools);
  layout->addSpacing(fontMetrics().height() / 2);
  layout->addWidget(lbHint1);
  layout->addWidget(lbHint2);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Set once before the first show as well; showEvent refreshes it on every later show.
  UpdateAvailability();
  Translate();
}

TFormQuickTask::~TFormQuickTask() = default;

TFormQuickTask *TFormQuickTask::Current() { return gQuickTask.data(); }

void TFormQuickTask::Translate() {
  setWindowTitle(Tr(3140, QStringLiteral("Quorvant Quick Task")));
  lbWhatToDo->setText(Tr(3141, QStringLiteral("What do you want to do now?")));
  // Each caption is the kind's name, a colon, a line break and ResStr(702); the names follow
  // arKindNames, which is ordered to match arKindModes.
  for (size_t i = 0; i < btKinds.size(); ++i)
    btKinds[i]->setText(ResStr(arKindNames[i]) + QStringLiteral(":\n") + ResStr(702));
  btWebExport->setText(Tr(3142, QStringLiteral("Export Countdown To &Web")));
  btSynchronizeTime->setText(Tr(3143, QStringLiteral("S&ynchronize Time")));
  lbHint1->setText(Tr(3144, QStringLiteral("To access Quorvant menu")));
  lbHint2->setText(Tr(3145, QStringLiteral("Right-click on the Quorvant tray icon:")));
  cbShowNextRun->setText(Tr(3146, QStringLiteral("&Show this window next run")));
  btClose->setText(Tr(3147, QStringLiteral("&Close Quick Task")));
}

void TFormQuickTask::UpdateAvailability() {
  const TformMainControlCenter *center = TformMainControlCenter::Instance();
  for (size_t i = 0; i < btKinds.size(); ++i)
    btKinds[i]->setEnabled(center && center->HasPage(arKindModes[i]));
  btWebExport->setEnabled(center && center->HasPage(mpWebExport));
  const TformMain *main = TformMain::Instance();
  btSynchronizeTime->setEnabled(main && main->Hooks.SynchronizeTime);
}

void TFormQuickTask::OpenPage(int iMode) {
  try {
    // The page is shown when the main window handles the posted message, not inside this click.
    PostMainMessage(cmShowMainControlCenter, iMode, -1);
  } catch (const std::exception &e) {
    LogFailure("OpenPage", e);
  }
}

void TFormQuickTask::SynchronizeTime() {
  try {
    // The hook is checked again here because the button state was taken at the last show.
    if (TformMain *main = TformMain::Instance(); main && main->Hooks.SynchronizeTime)
      main->Hooks.SynchronizeTime();
  } catch (const std::exception &e) {
    LogFailure("SynchronizeTime", e);
  }
}

void TFormQuickTask::StoreShowQuickTask() {
  try {
    if (!formGlobal || !formGlobal->OptionsData)
      return;
    formGlobal->OptionsData->bShowQuickTask = cbShowNextRun->isChecked();
    formGlobal->OptionsData->Save();
  } catch (const std::exception &e) {
    LogFailure("StoreShowQuickTask", e);
  }
}

void TFormQuickTask::showEvent(QShowEvent *event) {
  UpdateAvailability();
  TCommonForm::showEvent(event);
}

void TFormQuickTask::closeEvent(QCloseEvent *event) {
  // Storing here also covers a window closed by its title bar, not only by the close button.
  StoreShowQuickTask();
  TCommonForm::closeEvent(event);
}

TFormQuickTask *TFormQuickTask::ShowQuickTask() {
  try {
    TFormQuickTask *form = Current();
    // Only a newly built window is sized and placed; an open one keeps where the user left it.
    if (!form) {
      form = new TFormQuickTask;
      // Centred on the screen it opens on.
      form->adjustSize();
      // Subtracting half the window size puts its middle on the middle of the screen's available
      // area, which excludes taskbars.
      if (const QScreen *screen = form->screen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    }
    // Shown and forced in front in both cases, so a second call raises the window already open.
    form->show();
    GlobalServices().ForceForegroundWindow(form);
    return form;
  } catch (const std::exception &e) {
    LogFailure("ShowQuickTask", e);
    // Null when building or showing failed.
    return nullptr;
  }
}
