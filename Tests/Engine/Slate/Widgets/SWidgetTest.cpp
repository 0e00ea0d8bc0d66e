/*
 * Checks two sides of a widget: metadata looked up by type, and the bookkeeping that painting
 * leaves behind. The metadata test only reads a finished box, while the paint test repaints one
 * probe inside a border, so its tick counts build on each other.
 */
#include "Engine/Slate/SlateTestHelpers.h"
#include "Fixtures/UI/SlatePaintProbe.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"

#include <gtest/gtest.h>

namespace
{
class FRowMetaData : public FTagMetaData
{
public:
    SLATE_METADATA_TYPE(FRowMetaData, FTagMetaData)
    FRowMetaData() : FTagMetaData("Row") {}
    int32 Row = 3;
};
} // namespace

TEST(SlateWidget, MetadataIsFoundByTypeNameIncludingBaseTypes)
{
    std::shared_ptr<SBox> Box = SNew(SBox).Tag("Gauge").AddMetaData(std::make_shared<FRowMetaData>());
    ASSERT_NE(Box->GetMetaData<FRowMetaData>(), nullptr);
    EXPECT_EQ(Box->GetMetaData<FRowMetaData>()->Row, 3);
    // Both the row data and the tag count as tag data; the first added is found first.
    const std::vector<std::shared_ptr<FTagMetaData>> Tags = Box->GetAllMetaData<FTagMetaData>();
    ASSERT_EQ(Tags.size(), 2u);
    // Tag("Gauge") comes first in the chain above, yet the row data leads: the order of the
    // chained calls is not the order of adding.
    EXPECT_EQ(Tags[0]->Tag, FName("Row"));
    EXPECT_EQ(Tags[1]->Tag, FName("Gauge"));
    // GetTag gives the widget's own tag, not that of the first tag data.
    EXPECT_EQ(Box->GetTag(), FName("Gauge"));
}

TEST(SlateWidget, TicksWhilePaintedAndRecordsInvalidation)
{
    std::shared_ptr<SSlatePaintProbe> Probe = SNew(SSlatePaintProbe);
    std::shared_ptr<SBorder> Border = SNew(SBorder)[Probe];
    PaintAt(Border, FVector2D(50, 50));
    PaintAt(Border, FVector2D(50, 50));
    EXPECT_EQ(Probe->TickCount, 2);
    Probe->SetVisibility(EVisibility::Collapsed);
    PaintAt(Border, FVector2D(50, 50));
    EXPECT_EQ(Probe->TickCount, 2) << "a collapsed widget is not painted, so it does not tick";
    Probe->Invalidate(EInvalidateWidgetReason::Layout);
    // None adds nothing to the count.
    Probe->Invalidate(EInvalidateWidgetReason::None);
    EXPECT_EQ(Probe->GetInvalidationCount(), 1u);
    Probe->ForceVolatile(true);
    EXPECT_TRUE(Probe->IsVolatile());
    EXPECT_EQ(Probe->GetParentWidget(), Border);
}
