/*
 * Declares Canvas, a RectControl holding a shared backdrop picture that its friend CanvasWidget
 * reads directly when painting.
 */
#pragma once
// A drawing area showing a backdrop picture.

#include <memory>

#include "toolkit/rect_control.h"

namespace tk {

class Picture;

class Canvas : public RectControl {
  public:
    explicit Canvas(Window& owner);
    std::shared_ptr<Picture> Backdrop() const { return backdrop_; }
    void SetBackdrop(std::shared_ptr<Picture> picture);
    void SetProperty(std::string_view key, const Value& value) override;

  private:
    std::shared_ptr<Picture> backdrop_;
    friend class CanvasWidget;
};

}  // namespace tk
