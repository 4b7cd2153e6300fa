#pragma once
// Base of every object the user creates: identity and enabled flag.

#include <QtGlobal>

class TObjectAbstract {
public:
  TObjectAbstract() = default;
  virtual ~TObjectAbstract() = default;

  qint32 iObjectID = 0;       // unique within the object's INI file; 0 until first saved
  bool bObjectActive = true;  // the object is enabled
};
