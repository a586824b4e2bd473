#pragma once
// The application's one menu bar: File, Edit and Layout.

#include "toolkit/menu.h"

class MenuBar1 : public tk::MenuBar {
  public:
    // Built on the first call and kept for the whole run.
    static MenuBar1* Instance();
    void Constructor();

  private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
};
