// The elements of the shown page for assistive technologies, in reading order: the common
// elements, then the page's own. Names come from the painted labels and, for elements
// without one, from the interface language's texts.
#pragma once

#include <vector>

#include "skin/accessible_element.h"
#include "skin/paint_inputs.h"
#include "skin/skin_layout.h"

namespace zrv {

std::vector<AccessibleElement> AccessibleElementsOf(const PaintInputs& inputs, const SkinLayout& layout);

}  // namespace zrv
