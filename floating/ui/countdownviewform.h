#pragma once
// The skinned window of an interval to an instant, as reminders, countdowns
// and auction watches show it: the skinned window (floatingimagesubstance.h)
// seen by its object as a TCountdownView, with the section "cd_" + id, the
// title type ("CountDownTitleType") and the hold at zero ("StopOnZero") of
// that section, and the predefined layouts (a title group and one data
// group chosen by "FormatID"). A kind's window adds its name, default title
// type, menu and double-click.

#include "floating/floatingview.h"
#include "floating/ui/floatingimagesubstance.h"

class TformCountdownViewForm : public TformFloatingFormImageSubstance, public TCountdownView {
  Q_OBJECT
public:
  explicit TformCountdownViewForm(QWidget *parent = nullptr);

  // The data group of a predefined format (1 to 8), with its elements;
  // empty for any other number.
  static QString PredefinedDataGroup(int iFormatID);
  // The name of a predefined format in the editors (1 to 8).
  static QString FormatName(int iFormatID);
  static constexpr int kFormatCount = 8;

  // --- kind hooks ---
  // "CountDownTitleType" when the section has none.
  virtual int GetDefaultTitleType() const { return 2; }

  // --- TformFloatingForm ---
  QString GetSection(int A_iParentID) const override {
    return QStringLiteral("cd_") + QString::number(A_iParentID);
  }
  QString GetFloatingFormTitle() const override { return QStringLiteral("Countdown"); }
  void LoadFromInifile(const TCustomIniFile &ini, const QString &sSection) override;
  void SaveToInifile(TCustomIniFile &ini, const QString &sSection) override;
  // A title group and the data group of "FormatID" (format 1 when the layout
  // is not predefined), then the natural size.
  void RestoreDefault() override;

  // --- TFloatingView / TCountdownView ---
  void Init(int iParentID, const QString &sIniFile, TFloatingCallBack CallBack) override;
  // A window made as a preview of the editors (never registered, natural size).
  void InitPreview(int iParentID, const QString &sIniFile);
  void Save(const QString &sIniFile, int iParentID) override;
  void Save(int A_iParentID) override { TformFloatingFormImageSubstance::Save(A_iParentID); }
  void DisplayMorph() override { TformFloatingFormImageSubstance::DisplayMorph(); }
  // Without an effect only the first step paints (the new digits at once).
  bool IsMorphing() const override {
    return iMorphIteration < 11 && (ImageSubstance.EffectID != 0 || iMorphIteration < 1);
  }
  void ChangeSkinRandom() override { TformFloatingFormImageSubstance::ChangeSkinRandom(); }
  void ShiftLeftTop() override { TformFloatingFormImageSubstance::ShiftLeftTop(); }
  bool IsShown() const override { return isVisible(); }
  QString GetTitle() const override { return Layout.sTitle; }
  int GetTitleType() const override { return CountDownTitleType; }
  bool GetStopOnZero() const override { return bStopOnZero; }
  void Display(const TIntervalRecord &ir, const QString &sTitle) override {
    TformFloatingFormImageSubstance::Display(ir, sTitle);
  }

  // 1: the object's own text is the title; 2: the user's title.
  int CountDownTitleType = 2;
  bool bStopOnZero = false;
};
