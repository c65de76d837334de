/*
 * Holds one reference to its region: the constructor takes over the caller's, a copy adds another,
 * and the destructor releases it.
 */
#include "ui/values/uregionview.h"

#include "ui/graphics/uregion.h"

URegionView::URegionView(URegion* area) : UView(area ? area->getExtent() : Rect(0, 0, 0, 0)), region(area) {}

URegionView::URegionView(const URegionView& other) : UView(other), region(other.region)
{
    if (region)
        region->addRef();
}

URegionView::~URegionView()
{
    if (region)
        region->release();
}
