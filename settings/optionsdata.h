#pragma once
// The program's options ("qv.ini", section "options"). Filled in by the options
// store; created together with TformGlobal.

class TOptionsData {
public:
  TOptionsData() = default;
  virtual ~TOptionsData() = default;
};
