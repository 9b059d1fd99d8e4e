// lib
#include "report/ReportPages.h"
#include "diagram/DiagramPainter.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

// Qt
#include <QGuiApplication>
#include <QPainter>

// Std
#include <gtest/gtest.h>

namespace {

// The report draws on paper with the painter of the main window: a part of the diagram painted
// at the window's scale is exactly that part of the window's picture.
class DiagramPartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "report_content_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            static QGuiApplication app(argc, argv);
    }

    void SetUp() override
    {
        store.NewProject();
        InsertPhase(store.selectedProgramBytes(), 1);
        DiagramState state;
        layout = DiagramLayout::Build(store.current().project, store.selectedProgramBytes(), state);
        window = RenderDiagram(layout);
    }

    // The parts painted side by side on the client area's colour, as one picture.
    QImage PaintParts(const std::vector<QRect>& parts) const
    {
        QImage image(window.size(), window.format());
        QPainter painter(&image);
        PaintClientBackground(painter, layout, image.rect());
        for (const QRect& part : parts)
            PaintDiagramPart(painter, layout, part, QRectF(part));
        return image;
    }

    ProjectStore store;
    DiagramLayout layout;
    QImage window;
};

TEST_F(DiagramPartTest, PartsAtTheWindowScaleRebuildTheWindowPicture)
{
    const int w = window.width();
    const int h = window.height();
    const struct {
        const char* what;
        std::vector<QRect> parts;
    } cases[] = {
        {"the whole diagram", {QRect(0, 0, w, h)}},
        {"split across a bar", {QRect(0, 0, 213, h), QRect(213, 0, w - 213, h)}},
        {"split between rows and columns",
         {QRect(0, 0, 300, 95), QRect(300, 0, w - 300, 95), QRect(0, 95, w, h - 95)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaintParts(c.parts), window) << c.what;
}

TEST_F(DiagramPartTest, ScaledPartShowsEveryBarInItsColours)
{
    // Twice the size: a point of the picture is the diagram point at half its coordinates.
    QImage image(window.size() * 2, window.format());
    image.fill(kClientAreaColour);
    {
        QPainter painter(&image);
        PaintDiagramPart(painter, layout, window.rect(), QRectF(image.rect()));
    }
    ASSERT_FALSE(layout.bars().empty());
    // Inside every bar, clear of its outline and of the centred "Ф" text: both halves.
    for (const DiagramBar& bar : layout.bars()) {
        for (const int y : {bar.visible.top + 2, bar.visible.bottom() - 3}) {
            const int x = bar.visible.left + 2;
            EXPECT_EQ(image.pixelColor(2 * x, 2 * y), window.pixelColor(x, y))
                << "phase " << bar.phase << " direction " << bar.direction << " segment "
                << bar.segment;
        }
    }
}

} // namespace

TEST(DiagramSlicesTest, EveryColumnOnceAndTheLabelsAgainOnEachFurtherPage)
{
    using Slices = std::vector<DiagramSlice>;
    EXPECT_EQ(DiagramSlices(900, 1000, 180), (Slices{{0, 900, false}}));
    EXPECT_EQ(DiagramSlices(1000, 1000, 180), (Slices{{0, 1000, false}}));
    // 1000 + 820 + 820 + 360 columns: the further slices carry the 180 label pixels too.
    EXPECT_EQ(DiagramSlices(3000, 1000, 180),
              (Slices{{0, 1000, false}, {1000, 820, true}, {1820, 820, true}, {2640, 360, true}}));
    // A page narrower than twice the labels shows the diagram on without them.
    EXPECT_EQ(DiagramSlices(700, 300, 180),
              (Slices{{0, 300, false}, {300, 300, false}, {600, 100, false}}));
    EXPECT_TRUE(DiagramSlices(0, 1000, 180).empty());
}
