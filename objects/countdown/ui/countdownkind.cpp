#include "objects/countdown/ui/countdownkind.h"

#include "app/ui/commandmessages.h"
#include "floating/ui/formstick.h"
#include "floating/ui/layoutedit.h"
#include "floating/ui/skinfontselect.h"
#include "floating/ui/skinselect.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownedit.h"
#include "objects/countdown/ui/countdownform.h"
#include "objects/countdown/ui/countdownlist.h"
#include "objects/countdown/ui/exportcountdowntoweb.h"
#include "objects/ui/kindregistry.h"

#include <QDialog>

void RegisterCountdownKind() {
  TObjectKind kind;
  kind.sName = QStringLiteral("countdown");
  kind.iLoadOrder = 6; // countdowns load last
  kind.iCommandMessage = cmCountdown;
  kind.iMainPage = 7; // the Main Window's countdown page
  kind.CreateList = [](QWidget *Parent) -> TformObjectList * { return new TformCountdownList(Parent); };
  kind.iAddOnPage = kExportCountdownPage;
  kind.CreateAddOnPage = [](QWidget *Parent) { return CreateExportCountdownPage(Parent); };
  RegisterObjectKind(std::move(kind));
  CountdownListServices().EditCountdown = [](TCountdown &Countdown, int iMode, QWidget *Parent) {
    return EditCountdown(Parent, &Countdown, iMode) == QDialog::Accepted;
  };
  CountdownListServices().OpenWebExport = [] { OpenExportCountdownPage(); };
  // The editor's skin, font and layout choosers.
  TCountdownLookServices &look = CountdownLookServices();
  look.SelectSkin = [](TformFloatingFormImageSubstance &Form, QWidget *Parent) {
    const QString sSkin = SelectSkin(Form.Layout.sSkin, Parent);
    if (sSkin == Form.Layout.sSkin)
      return false;
    Form.Layout.sSkin = sSkin;
    return true;
  };
  look.SelectSkinFont = [](TformFloatingFormImageSubstance &Form, QWidget *Parent) {
    TSkinnedLayout &l = Form.Layout;
    TSkinFont text = SkinTextFont(l), numbers = SkinNumbersFont(l);
    bool bCompatible = l.bUseCompatibleFont;
    if (SelectSkinFont(text, bCompatible, numbers, Parent) != TDialogChoice::Confirmed)
      return false;
    SetSkinTextFont(l, text);
    SetSkinNumbersFont(l, numbers);
    l.bUseCompatibleFont = bCompatible;
    return true;
  };
  look.EditLayout = [](TformFloatingFormImageSubstance &Form, QWidget *Parent) {
    Form.Layout.bLayoutPredefined = false; // an edited layout is the window's own
    return EditWindowLayout(Form, std::make_unique<TformCountdownFloatingForm>(), 1, Parent);
  };
  SetCountdownWindowFactory([](TCountdown &) -> TCountdownView * {
    auto *form = new TformCountdownFloatingForm();
    ApplyOptionsToForm(form);
    return form;
  });
}
