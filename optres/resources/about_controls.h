// Controls of template 2104, the "About" page (about_template.cpp).
#pragma once

namespace AboutId {
inline constexpr int Title = 1031;
inline constexpr int Version = 1034;
}  // namespace AboutId
