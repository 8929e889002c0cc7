/*
 * Opens archives in the running application and checks what the archive view shows: the tree of
 * TOCs, folders and files, the statistics below it, the layout and the border. SetUp starts the
 * application with a pipeline, Open loads an archive through it and hands back the resulting view,
 * and Tree flattens the tree to text so that order, depth and images are compared in one go. The
 * image strip is tested by itself, without the application.
 */
#include <QTreeWidgetItem>

#include "AppTest.h"
#include "SameColour.h"
#include "TestArchives.h"
#include "viewer/ArchiveImageStrip.h"
#include "viewer/ArchiveView.h"
#include "viewer/ArchiveViewDlg.h"
#include "viewer/TreeCtrl.h"

namespace {

// One line per item, indented by depth: "label [image]".
void Dump(const QTreeWidgetItem* item, int depth, std::string& out) {
  out += std::string(size_t(depth) * 2, ' ') + item->text(0).toStdString() + " [" +
         std::to_string(item->data(0, ArchiveImageStrip::kImageRole).toInt()) + "]\n";
  // Children are written in the order the tree holds them, so a wrong sort order changes the text
  // as well.
  for (int i = 0; i < item->childCount(); ++i) Dump(item->child(i), depth + 1, out);
}

class ArchiveViewTest : public AppTest {
 protected:
  void SetUp() override {
    WritePipeline();
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise use an
    // application that had not started.
    ASSERT_TRUE(Start());
  }

  ArchiveView& Open(const std::string& path) {
    EXPECT_NE(m_app->OpenDocumentFile(path), nullptr);
    ArchiveView* view = CurrentArchiveView();
    // ASSERT macros need a function returning void, so a missing view is reported by an exception,
    // which GoogleTest turns into a failure.
    if (view == nullptr) throw std::logic_error("no archive view");
    return *view;
  }

  static std::string Tree(const ArchiveView& view) {
    std::string out;
    for (int i = 0; i < view.GetTree()->topLevelItemCount(); ++i) Dump(view.GetTree()->topLevelItem(i), 0, out);
    return out;
  }
};

// The files go in unsorted: grass.tga is added before alpha.txt but shown after it, and the folder
// textures comes before both. Files get image 4, 5 or 6 for stored, stream-compressed and
// buffer-compressed data.
TEST_F(ArchiveViewTest, TreeShowsTOCsFoldersBeforeFilesAndStorageImages) {
  const std::string path = MakeArchive(m_folder, "tree.big",
                                       {{"Data", "zeta.txt", "z", ArchiveBuilder::CT_Store},
                                        {"Data", "art/grass.tga", "grass", ArchiveBuilder::CT_StreamCompress},
                                        {"Data", "art/textures/rock.tga", "rock", ArchiveBuilder::CT_CompressBuffer},
                                        {"Data", "art/alpha.txt", "a", ArchiveBuilder::CT_Store},
                                        {"Locale", "english.ucs", "words", ArchiveBuilder::CT_Store}});
  const ArchiveView& view = Open(path);
  EXPECT_EQ(Tree(view),
            "Data [0]\n"
            "  art [2]\n"
            "    textures [2]\n"
            "      rock.tga [6]\n"
            "    alpha.txt [4]\n"
            "    grass.tga [5]\n"
            "  zeta.txt [4]\n"
            "Locale [0]\n"
            "  english.ucs [4]\n");
  for (int i = 0; i < view.GetTree()->topLevelItemCount(); ++i) {
    EXPECT_FALSE(view.GetTree()->topLevelItem(i)->isExpanded());
  }
}

TEST_F(ArchiveViewTest, StatisticsNameTheFileAndItsSizes) {
  // 3072 + 1124 = 4196 bytes, a little over 4 * 1024, which is shown as 4kb.
  const std::string path = MakeArchive(m_folder, "stats.big",
                                       {{"Data", "one.bin", std::string(3072, 'x')},
                                        {"Data", "two.bin", std::string(1024 + 100, 'y')}});
  const ArchiveView& view = Open(path);
  EXPECT_EQ(view.GetStatsPanel()->GetStatsText(),
            path + "\nNumber of Files: 2 \t Archive Size: 4kb \t Compressed Size: 4kb\nCompression Ratio: 1.0:1");
}

TEST_F(ArchiveViewTest, StatisticsOfCompressedDataBelowOneStoredKilobyte) {
  // 10240 zero bytes shrink to less than 1024, so the compressed size reads 0kb. A ratio worked
  // out from that rounded figure would divide by zero, hence the search for "inf" and "nan".
  const std::string path =
      MakeArchive(m_folder, "small.big", {{"Data", "zeros.bin", std::string(10240, '\0'), ArchiveBuilder::CT_StreamCompress}});
  const ArchiveView& view = Open(path);
  const std::string text = view.GetStatsPanel()->GetStatsText();
  EXPECT_NE(text.find("Archive Size: 10kb \t Compressed Size: 0kb"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
}

// The client area lies inside a two-pixel sunken border.
TEST_F(ArchiveViewTest, TreeKeepsAtLeastItsMinimumHeight) {
  ArchiveView& view = Open(MakeArchive(m_folder, "layout.big", {{"Data", "a.txt", "a"}}));
  // The border takes 2 pixels on every side and leaves 400 x 500. The statistics get 105 of the
  // height, the tree the other 395, so the panel starts at 2 + 395 = 397.
  view.resize(404, 504);
  EXPECT_EQ(view.GetTree()->geometry(), QRect(2, 2, 400, 395));
  EXPECT_EQ(view.GetStatsPanel()->geometry(), QRect(2, 397, 400, 105));
  // Now 150 pixels are left inside. Taking 105 for the statistics would leave the tree 45, below
  // its minimum of 105, so the tree keeps 105 and the panel gives way.
  view.resize(404, 154);
  EXPECT_EQ(view.GetTree()->geometry(), QRect(2, 2, 400, 105));
  EXPECT_EQ(view.GetStatsPanel()->geometry(), QRect(2, 107, 400, 45));
}

TEST_F(ArchiveViewTest, ViewHasASunkenBorder) {
  ArchiveView& view = Open(MakeArchive(m_folder, "border.big", {{"Data", "a.txt", "a"}}));
  view.resize(300, 300);
  const QImage image = view.grab().toImage();
  const QPalette& colours = view.palette();
  const int right = image.width() - 1;
  const int bottom = image.height() - 1;
  // The samples lie 5 pixels along an edge, away from the corners where two edge colours meet. The
  // outer line is dark at the top and left and light at the bottom and right; the inner line has
  // its own pair of colours.
  EXPECT_TRUE(SameColour(image.pixelColor(5, 0), colours.color(QPalette::Dark)));
  EXPECT_TRUE(SameColour(image.pixelColor(0, 5), colours.color(QPalette::Dark)));
  EXPECT_TRUE(SameColour(image.pixelColor(5, bottom), colours.color(QPalette::Light)));
  EXPECT_TRUE(SameColour(image.pixelColor(right, 5), colours.color(QPalette::Light)));
  EXPECT_TRUE(SameColour(image.pixelColor(5, 1), colours.color(QPalette::Shadow)));
  EXPECT_TRUE(SameColour(image.pixelColor(right - 1, 5), colours.color(QPalette::Button)));
}

TEST(ArchiveImageStripTest, SevenImagesSideBySide) {
  const QImage strip = ArchiveImageStrip::Strip().toImage();
  EXPECT_EQ(strip.size(), QSize(112, 16));
  // Every image has something drawn in its middle.
  for (int image = 0; image < ArchiveImageStrip::Image_Count; ++image) {
    // Images are 16 pixels wide, so image 2 is sampled at x = 2 * 16 + 8 = 40. Alpha above 0 means
    // something is drawn there.
    EXPECT_GT(strip.pixelColor(image * 16 + 8, 9).alpha(), 0) << image;
  }
}

}  // namespace
