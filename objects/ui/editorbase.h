#pragma once
// The frame of an object's editor: a modal dialog with the kind's content
// above the buttons "OK", "Cancel" and "Apply". The editor never edits a live
// object: it works on a working copy loaded from the object's file
// (TWorkingCopy), "OK" and "Apply" save the copy (SaveData), "Apply" then lets
// the live object reload itself (AfterApply), "Cancel" drops the copy. A
// dialog closed with "Cancel" after an "Apply" still answers Accepted: the
// object did change. Updates between the controls and the copy go one way
// at a time (TUpdateGuard), so that filling the controls writes nothing back.

#include "app/ui/commonform.h"

#include <functional>
#include <memory>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class TformObjectEdit : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformObjectEdit(QWidget *parent = nullptr);
  void Translate() override;

  // Saves the working copy ("OK" and "Apply"); false when it could not be
  // saved (the dialog stays open).
  virtual bool SaveData() = 0;
  void OK();
  void Apply();

  // Set for the length of a one-way update.
  class TUpdateGuard {
  public:
    explicit TUpdateGuard(bool &A_bFlag) : bFlag(A_bFlag), bWas(A_bFlag) { bFlag = true; }
    ~TUpdateGuard() { bFlag = bWas; }
    TUpdateGuard(const TUpdateGuard &) = delete;
    TUpdateGuard &operator=(const TUpdateGuard &) = delete;

  private:
    bool &bFlag;
    bool bWas;
  };
  bool bLoading = false;       // the working copy is being loaded
  bool bUpdatingForm = false;  // the copy -> the controls
  bool bUpdatingCache = false; // the controls -> the copy
  bool bUnLoading = false;     // the dialog is closing
  bool bApplied = false;       // "Apply" saved the copy at least once

  // The kind's content, above the row of buttons.
  QVBoxLayout *Content = nullptr;
  // The row of buttons: the kind may put its own controls at its left.
  QHBoxLayout *Buttons = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;
  QPushButton *btApply = nullptr;

protected:
  // After "Apply" saved the copy: the live object reloads itself and its row
  // follows.
  virtual void AfterApply() {}
  // The dialog closes, whatever the button (a sound stops, windows close).
  virtual void Closing() {}
  void done(int r) override;
};

// The working copy of an object of kind T (a listed object): loaded from the
// object's file, saved back by the editor, never the live object itself.
template <class T> class TWorkingCopy {
public:
  // The object the editor was opened for, and its copy.
  T *Init = nullptr;
  std::unique_ptr<T> Copy;
  // Makes the copy (a kind built on T sets its own); a plain T without one.
  std::function<std::unique_ptr<T>()> Make;
  // Loads the copy of the object from its file (the kind's defaults for an
  // object that has no id yet).
  void Load(T *A_Object) {
    Init = A_Object;
    Copy = Make ? Make() : std::make_unique<T>();
    Copy->SetIniFile(A_Object->IniFile());
    Copy->LoadObject(A_Object->ObjectID(), nullptr);
  }
  // A new object gets the id its copy was saved under.
  void TakeNewID() {
    if (Init && Init->ObjectID() == 0 && Copy)
      Init->iObjectID = Copy->ObjectID();
  }
};
