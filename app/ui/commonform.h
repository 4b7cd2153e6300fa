#pragma once
// Base of every window of the program: registers with the translator while it
// lives and translates itself when created and at every language change.

#include "app/translator.h"

#include <QDialog>
#include <QWidget>

template <class TBase> class TCommonFormT : public TBase, public ITranslatable {
public:
  explicit TCommonFormT(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags())
      : TBase(parent, f) {
    GlobalTranslator().RegisterForm(this);
  }
  ~TCommonFormT() override { GlobalTranslator().UnregisterForm(this); }
  // Windows override this and set each of their texts with Tr(number, default, kind).
  // Call it at the end of the derived constructor.
  void Translate() override {}
};

using TCommonForm = TCommonFormT<QWidget>;

// What the choosers (colour, font) answer, with the numbers they always had.
enum class TDialogChoice : int { Confirmed = 1, Cancelled = 2 };
using TCommonDialog = TCommonFormT<QDialog>;

class QDialogButtonBox;
class QPushButton;

// The OK and Cancel buttons of a dialog (OK the default button), wired to the
// dialog's accept and reject. Further buttons are added to the box answered.
QDialogButtonBox *AddOkCancel(QDialog *Dialog, QPushButton *&btOK, QPushButton *&btCancel);
