/*
 * Shows a non-modal list of the coming runs of one rule, computed by GetNextRuns from the current
 * time, with a coloured disc on each row for its run kind. Init stores the rule pointer and the
 * changed flag and then recomputes the list. Refresh restarts at 10 runs, and NextTen widens the
 * list by 10 on each press; both recompute from the current time. The rule itself is only read.
 */
#include "schedule/ui/nextrun.h"

#include "core/log.h"
#include "core/resourcestrings.h"
#include "schedule/nextruns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small round mark in the colour of the run kind.
QIcon RunKindIcon(const QColor &color) {
  // A 16 by 16 transparent square holds an 11-pixel disc offset by 2.5, so its antialiased edge
  // and darker outline stay inside the square.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(color.darker(150));
  painter.setBrush(color);
  painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  return QIcon(pixmap);
}

QIcon IconForKind(TReminderRunType Kind) {
  switch (Kind) {
  case rrtRemindBefore: return RunKindIcon(QColor(230, 170, 30));
  case rrtRepeatAfter: return RunKindIcon(QColor(60, 120, 220));
  // Main runs and any other kind share the green mark.
  default: return RunKindIcon(QColor(40, 170, 70));
  }
}

} // namespace

TformNextRun::TformNextRun(QWidget *parent) : TCommonDialog(parent) {
  setModal(false);
  auto *layout = new QVBoxLayout(this);
  lbNow = new QLabel(this);
  lbRule = new QLabel(this);
  lbRule->setWordWrap(true);
  lvRuns = new QListWidget(this);
  layout->addWidget(lbNow);
  layout->addWidget(lbRule);
  layout->addWidget(lvRuns, 1);
  auto *buttons = new QHBoxLayout;
  btRefresh = new QPushButton(this);
  btNext10 = new QPushButton(this);
  btClose = new QPushButton(this);
  buttons->addWidget(btRefresh);
  buttons->addWidget(btNext10);
  buttons->addStretch();
  buttons->addWidget(btClose);
  layout->addLayout(buttons);
  connect(btRefresh, &QPushButton::clicked, this, &TformNextRun::Refresh);
  connect(btNext10, &QPushButton::clicked, this, &TformNextRun::NextTen);
  connect(btClose, &QPushButton::clicked, this, &QDialog::close);
  Translate();
}

void TformNextRun::Translate() {
  setWindowTitle(Tr(3290, QStringLiteral("Next Runs")));
  btRefresh->setText(Tr(3291, QStringLiteral("&Refresh")));
  btNext10->setText(Tr(3292, QStringLiteral("&Next 10 runs")));
  btClose->setText(Tr(3293, QStringLiteral("Close")));
}

void TformNextRun::Init(const TReminderItem *A_ReminderItem, bool A_bChanged) {
  ReminderItem = A_ReminderItem;
  bChanged = A_bChanged;
  Refresh();
}

void TformNextRun::Refresh() {
  // The count goes back to the first 10 runs; NextTen then grows it to 20, 30 and so on.
  iNextRunCount = 10;
  DisplayNextN(qv::Now());
}

void TformNextRun::NextTen() {
  iNextRunCount += 10;
  DisplayNextN(qv::Now());
}

void TformNextRun::DisplayNextN(TDateTime dtNow) {
  // Guards against a second display while one is in progress. The flag is reset after the catch,
  // so an exception does not leave it set.
  if (bDisplaying)
    return;
  bDisplaying = true;
  try {
    lbNow->setText(qv::DateTimeToStr(dtNow) + QStringLiteral("  "));
    // The selection is read before the list is cleared and is set again on the same row index if
    // the new list reaches that row.
    const int iSelected = lvRuns->currentRow();
    lvRuns->clear();
    if (ReminderItem) {
      lbRule->setText(ReminderItem->ReminderRulesToString());
      // One computation of the run sequence for the window and the command line.
      const QList<TNextRun> runs = GetNextRuns(*ReminderItem, dtNow, iNextRunCount, bChanged);
      for (int i = 0; i < runs.size(); ++i) {
        auto *item = new QListWidgetItem(IconForKind(runs[i].rrtKind),
                                         qv::DateTimeToStr(runs[i].dtRun), lvRuns);
        // Each row keeps its run kind as an int under Qt::UserRole.
        item->setData(Qt::UserRole, int(runs[i].rrtKind));
        if (i == iSelected)
          lvRuns->setCurrentRow(i);
      }
    } else {
      lbRule->clear();
    }
    // No rule, or a rule without runs, gives one red row with the never-occurs text instead of an
    // empty list.
    if (lvRuns->count() == 0) {
      auto *item = new QListWidgetItem(RunKindIcon(QColor(200, 40, 40)), ResStr(rsReminderNeverOccurs),
                                       lvRuns);
      item->setData(Qt::UserRole, 0);
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformNextRun.DisplayNextN: ") + QString::fromStdString(e.what()),
             ltLevel0, ltDontShowMessage);
  }
  bDisplaying = false;
}
