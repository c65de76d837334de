#include "ui/controls/matrixviewmaker.h"

#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/values/icontroller.h"

namespace
{
UView* makeMatrix(const UIViewRequest& request)
{
    return request.controller ? request.controller->createView(&request.element, &request.wizard) : nullptr;
}

[[maybe_unused]] const bool registered = []
{
    registerMatrixViewMaker();
    return true;
}();
} // namespace

void registerMatrixViewMaker()
{
    registerViewMaker(UIMatrixElement::kType, makeMatrix);
}
