#pragma once
// The skinned window that shows an interval to an instant with a title: what
// the countdown windows of reminders, countdowns and auction watches share.
// Its section is "cd_" + the object's id; besides the skinned window's keys it
// keeps the title type ("CountDownTitleType": 1 = the object's text is the
// title, 2 = the window's own) and "StopOnZero". A kind adds its window name,
// its caption, its menu (made of the window's command actions, whose
// shortcuts work whenever the window has the focus) and its default title type.

#include "floating/floatingview.h"
#include "floating/ui/floatingimagesubstance.h"

class QAction;

class TformCountdownForm : public TformFloatingFormImageSubstance, public TCountdownView {
  Q_OBJECT
public:
  explicit TformCountdownForm(QWidget *parent = nullptr);
  ~TformCountdownForm() override;

  // The number of predefined layouts (formats 1 to 8).
  static constexpr int kFormatCount = 8;
  // The data group of a predefined format ("<group_type=\"data\">..."); empty
  // outside 1 to 8.
  static QString PredefinedDataGroup(int iFormatID);
  // The formats' names for the editors, in format order.
  static QStringList FormatNames();

  // --- the kind's part ---
  // "CountDownTitleType" when the section has none.
  virtual int GetDefaultTitleType() const { return 2; }
  // The text of title type 1 for the editors.
  virtual QString AutoTitleToString() const;
  QString TitleToString() const { return CountDownTitleType == 2 ? Layout.sTitle : AutoTitleToString(); }
  // The caption of the window (the window name unless the kind has its own).
  virtual QString WindowCaption() const { return GetFloatingWindowName(); }

  // --- TCountdownView ---
  // The window of an object: reads its section, follows the window options
  // and shows itself with its first Display.
  void Init(int iParentID, const QString &A_sIniFile, TFloatingCallBack CallBack) override;
  void Save(const QString &A_sIniFile, int A_iParentID) override;
  void DisplayMorph() override { TformFloatingFormImageSubstance::DisplayMorph(); }
  bool IsMorphing() const override;
  void ChangeSkinRandom() override { TformFloatingFormImageSubstance::ChangeSkinRandom(); }
  void ShiftLeftTop() override { TformFloatingForm::ShiftLeftTop(); }
  bool IsShown() const override;
  QString GetTitle() const override { return Layout.sTitle; }
  int GetTitleType() const override { return CountDownTitleType; }
  bool GetStopOnZero() const override { return bStopOnZero; }
  void Display(const TIntervalRecord &ir, const QString &sTitle) override {
    TformFloatingFormImageSubstance::Display(ir, sTitle);
  }
  using TformFloatingForm::Save;

  // --- TformFloatingFormImageSubstance ---
  QString GetSection(int A_iParentID) const override;
  QString GetFloatingFormTitle() const override;
  void LoadFromInifile(const TCustomIniFile &ini, const QString &sSection) override;
  void SaveToInifile(TCustomIniFile &ini, const QString &sSection) override;
  // A title group, then the data group of the predefined format (format 1 for
  // a custom layout).
  void RestoreDefault() override;

  // A copy for an editor: never shown, never stuck to others, no requests.
  void InitWorkingCopy(int A_iParentID, const QString &A_sIniFile);
  // The position stored in the file now (the live window may have moved while
  // an editor worked on a copy).
  void TakeStoredPosition();
  // Stops the requests to the object (the object is going away).
  void Detach() { fCallBack = nullptr; }

  // A command of the window's menu: sends Command to the object; its shortcut
  // works while the window (or anything in it) has the focus, with the menu
  // closed as well as in it. The kind puts the action into its menu and
  // captions it.
  QAction *AddCommandAction(TWindowCommand Command, const QKeySequence &Keys = {});
  // Sends a command to the object, which may free this window meanwhile:
  // nothing of the window may be used after it.
  void Request(TWindowCommand Command);

  int CountDownTitleType = 2;
  bool bStopOnZero = false;
};
