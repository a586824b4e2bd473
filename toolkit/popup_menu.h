#pragma once
// A pop-up menu of text rows.

#include <cstdint>
#include <string>

#include "toolkit/rect_control.h"

namespace tk {

class PopupMenu : public RectControl {
  public:
    explicit PopupMenu(Window& owner);
    void AddRow(const std::string& text);
    void DeleteAllRows();
    int64_t ListCount() const;
    std::string List(int64_t row) const;
    // -1: no row. An index outside the rows selects none and reads back as -1.
    int64_t ListIndex() const;
    void SetListIndex(int64_t index);
    // The rows at once, separated by carriage returns (Chr(13)).
    void SetInitialValue(const std::string& rows);
    void SetProperty(std::string_view key, const Value& value) override;

  protected:
    // A pop-up keeps its natural height at the bottom of a taller design rectangle.
    void GeometryChanged() override;
    void FontChanged() override;
};

}  // namespace tk
