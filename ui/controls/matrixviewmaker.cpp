/*
 * Builds the view for a matrix element, from the bound value's own definition where there is one
 * and otherwise through the controller. The definition path walks the column elements once and
 * feeds two receivers: the column list behind the header and the value's definition. Theme colours
 * then go to the definition, and the saved arrangement to the finished view's header. The maker
 * reaches the view builder through a static initialiser, so nothing has to call it by hand.
 */
#include "ui/controls/matrixviewmaker.h"

#include "ui/controls/imatrixdefinitionholder.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnview.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/values/icontroller.h"
#include "ui/values/uvalue.h"

namespace
{
// The matrix rows' height below the header.
constexpr std::int32_t kHeaderHeight = 16;

// Looks at direct children only and takes the first match in element order; later ones of the same
// type are ignored.
UIElement* firstChildOfType(const UIElement& element, std::int32_t type)
{
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
        if (UIElement* child = element.childAt(i); child && child->isType(type))
            return child;
    return nullptr;
}

UBitmap* columnBitmap(const UIViewRequest& request, const UIColumnElement& column)
{
    // Style bit 0x10 marks a column whose data names a bitmap; without the bit, or with empty
    // data, the definition gets a null bitmap.
    if (!(column.style & 0x10) || column.getData().isEmpty())
        return nullptr;
    String name(column.getData());
    name.toMultiByte(65001);
    return request.wizard.getDescription()->getResource(name.text8(), true);
}

// The element's colour properties named after the cell area's theme
// entries ("backColor" ... "stripedRowColor") set those entries; a text
// that is no colour leaves its entry as the scheme made it.
void applyThemeColors(const UIElement& element, UMatrixDef& definition)
{
    for (std::int32_t i = 0; i < UMatrixClient::kThemeCount; ++i)
    {
        // The index i picks both the name and the definition's entry, so kThemeNames must keep the
        // order of the entries setThemeColor numbers.
        const UIElement* property = element.getPropertyElement(UMatrixClient::kThemeNames[i], 0);
        if (!property)
            continue;
        String text(property->getData());
        text.toMultiByte(65001);
        DescriptionColor color;
        if (DescriptionServices::instance().parseColor(text.text8(), color))
            definition.setThemeColor(i, UColor(color.red, color.green, color.blue));
    }
}

// A matrix view over the bound value's own definition; null when the value
// holds none.
UView* makeDefinitionMatrix(const UIViewRequest& request)
{
    // The class name alone is not enough: the cast must also find the interface. A null value,
    // another class or a missing interface all end in a null holder.
    auto* holder = request.value && request.value->isTypeOf("UMatrixValue", true)
                       ? dynamic_cast<IMatrixDefinitionHolder*>(request.value)
                       : nullptr;
    UMatrixDef* definition = holder ? holder->getMatrixDefinition() : nullptr;
    if (!definition)
        return nullptr;
    // Allocated only once a definition is certain, so the early return above has nothing to free.
    auto* columns = new UColumnList;
    String autosave;
    if (auto* list = static_cast<UIColumnsElement*>(firstChildOfType(request.element, UIColumnsElement::kType)))
    {
        autosave = list->autosave;
        for (std::int32_t i = 0; i < list->countChildren(); ++i)
        {
            UIElement* child = list->childAt(i);
            // Other kinds of children are skipped for both receivers, so the list and the
            // definition gain their columns in the same order.
            if (!child || !child->isType(UIColumnElement::kType))
                continue;
            const auto& column = static_cast<const UIColumnElement&>(*child);
            columns->addColumn(column.width, column.title.text16(), column.minWidth,
                               static_cast<std::uint32_t>(column.disable),
                               column.tip.isEmpty() ? nullptr : column.tip.text16());
            holder->addMatrixColumn(column.getName8(), static_cast<std::uint32_t>(column.style), column.just,
                                    columnBitmap(request, column));
        }
    }
    definition->addRef(); // the view takes a reference over; the value keeps its own
    auto* view = new UMatrixView(request.rect, static_cast<const UIListBoxElement&>(request.element).style,
                                 definition, columns, kHeaderHeight);
    applyThemeColors(request.element, *definition);
    // Comes last because the arrangement is restored into the header, which exists only with the
    // view and needs its columns in place.
    if (!autosave.isEmpty())
        if (UColumnView* header = view->getColumnView())
        {
            String name(autosave);
            name.toMultiByte(65001);
            header->restoreSetup(name.text8());
        }
    return view;
}

UView* makeMatrix(const UIViewRequest& request)
{
    // Null here means "no definition", not failure, so the controller gets its turn; without a
    // controller the result stays null.
    if (UView* view = makeDefinitionMatrix(request))
        return view;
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
