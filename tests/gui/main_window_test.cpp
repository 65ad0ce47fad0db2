// The window's binding to the control model, tested against the real widgets on the offscreen
// platform. The rules themselves are tested without Qt; here they must reach the widgets.

#include "gui/main_window.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstdint>

#include "app/bar_position.h"
#include "app/help_texts.h"
#include "app/window_template.h"
#include "gui/dialogs.h"
#include "gui/gui_prompts.h"
#include "gui/gui_readout.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/wave_builder.h"

using namespace pixolan;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // The cast gives null when the control is not a check box, and callers use the result at once,
  // so the id has to name a check box.
  static QCheckBox* Check(MainWindow& w, Control id) {
    return qobject_cast<QCheckBox*>(w.control(id));
  }
  // Works for controls shown by a QLabel; the cast result is used unchecked, so any other kind of
  // widget would crash the test here.
  static QString Text(MainWindow& w, Control id) {
    return qobject_cast<QLabel*>(w.control(id))->text();
  }

 private slots:
  // The template's places in dialog units, in its tab order.
  void laysOutEveryControlAsTheTemplateSays() {
    struct Place {
      Control id;
      int x, y, w, h;
    };
    // clang-format off
    const Place kTemplate[] = {
      {Control::kFileGroup, 0, 0, 310, 55},
      {Control::kBrowse, 240, 35, 65, 15},
      {Control::kProgress, 0, 285, 310, 5},
      {Control::kOptimizationGroup, 0, 55, 310, 115},
      {Control::kSamePaletteRedundancy, 5, 75, 155, 10},
      {Control::kDifferentPaletteRedundancy, 5, 85, 155, 10},
      {Control::kHflipRedundancy, 5, 95, 155, 10},
      {Control::kVflipRedundancy, 5, 105, 155, 10},
      {Control::kOptimize, 240, 150, 65, 15},
      {Control::kFileText, 5, 10, 300, 20},
      {Control::kConvertTo8x8, 5, 65, 155, 10},
      {Control::kOptimizationText, 165, 65, 140, 80},
      {Control::kExportGroup, 0, 170, 310, 115},
      {Control::kConvertToGameboyFormat, 5, 145, 155, 10},
      {Control::kExportPalette, 5, 180, 155, 10},
      {Control::kExport, 240, 265, 65, 15},
      {Control::kExportText, 165, 215, 140, 44},
      {Control::kFolderText, 5, 35, 230, 15},
      {Control::kRemoveUnusedTiles, 5, 115, 155, 10},
      {Control::kCopyPaletteProperties, 5, 125, 155, 10},
      {Control::kMap8bit, 5, 200, 155, 10},
      {Control::kMap16bit, 5, 210, 155, 10},
      {Control::kExportRows, 5, 230, 155, 10},
      {Control::kExportColumns, 5, 240, 155, 10},
      {Control::kMergeTilesets, 5, 155, 155, 10},
      {Control::kAdd80ToTileNumbers, 5, 250, 155, 10},
      {Control::kCompactTileset, 5, 260, 155, 10},
      {Control::kCompactMaps, 5, 270, 155, 10},
      {Control::kExportTileset, 5, 190, 155, 10},
      {Control::kSeparateAttributes, 5, 220, 155, 10},
      {Control::kWriteRelocationList, 5, 135, 155, 10},
      {Control::kRedScale, 225, 180, 80, 10},
      {Control::kGreenScale, 225, 190, 80, 10},
      {Control::kBlueScale, 225, 200, 80, 10},
      {Control::kRedScaleLabel, 165, 180, 55, 10},
      {Control::kGreenScaleLabel, 165, 190, 55, 10},
      {Control::kBlueScaleLabel, 165, 200, 55, 10},
      {Control::kIsasFormat, 165, 260, 70, 10},
      {Control::kBinaryFormat, 165, 270, 70, 10},
      {Control::kFitterizer, 165, 150, 65, 15},
    };
    // clang-format on
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    // Dialog units scale with the font, so the expected rectangles are worked out from this
    // window's own font and the table holds on a machine with other font metrics.
    const DialogUnits du(w.font());
    QList<QWidget*> order;
    for (const Place& p : kTemplate) {
      QWidget* widget = w.control(p.id);
      QVERIFY(widget != nullptr);
      QCOMPARE(widget->geometry(), du.rect(p.x, p.y, p.w, p.h));
      order.append(widget);
    }
    // The focus chain visits the controls in the template's order.
    QList<QWidget*> chain;
    QWidget* at = order.front();
    // The focus chain is a ring that also holds widgets Tab skips, such as labels and group boxes.
    // The walk takes exactly as many steps as the table has rows, so a stray widget between two
    // controls shifts the rest and fails the comparison.
    for (int i = 0; i < order.size(); ++i, at = at->nextInFocusChain()) chain.append(at);
    QCOMPARE(chain, order);
  }

  void showsTheRunInTheWidgetsWhileADialogIsOpen() {
    // The scan asks for sample options while it is running, which makes this override a probe into
    // the middle of a run: it notes whether the three buttons are enabled at that moment, then
    // answers as the base class does.
    struct Watching : fixture::FakePrompts {
      MainWindow* window = nullptr;
      std::vector<bool> seen;
      SampleOptions ask_sample_options() override {
        for (Control id : {Control::kBrowse, Control::kOptimize, Control::kExport}) {
          seen.push_back(window->control(id)->isEnabled());
        }
        return FakePrompts::ask_sample_options();
      }
    } prompts;
    fixture::TempFolder dir;
    fixture::Wave wave;
    wave.data.assign(64, 0x80);
    fixture::WriteBytes(dir / "a.wav", fixture::MakeWave(wave));
    MainWindow w(&prompts);
    // The window needs the prompts when it is built and the prompts need the window, so the
    // pointer is filled in afterwards. It has to be set before the scan, as the override uses it
    // without a null check.
    prompts.window = &w;
    w.scan(QString::fromStdString(dir.path().string()));
    // Three entries mean the options were asked for once. A second question would add three more
    // and fail here as well.
    QCOMPARE(prompts.seen, (std::vector<bool>{false, false, false}));
    QVERIFY(w.control(Control::kBrowse)->isEnabled());  // and back once the scan is done
  }

  void paintsTheBarAFewTimesHoweverManyStepsARunTakes() {
    // A map of 102400 cells: the scan steps once for each.
    fixture::TempFolder dir;
    fixture::Tileset t;
    // 64 pixels are one 8x8 tile, so this makes two tiles, and the cells below can name tile 1.
    t.pixels.assign(64 * 2, 1);
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    fixture::NewMap m;
    m.width = m.height = 320;
    m.cells.assign(320 * 320, fixture::NewCell{1});
    fixture::MakeNewMap(m).write(dir / "m.gbm");
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    // Paints made while the window was built are left out of the count by taking the difference.
    const int before = w.bar_paints();
    w.scan(QString::fromStdString(dir.path().string()));
    QCOMPARE(w.session().workspace().map_count, 1);
    const int paints = w.bar_paints() - before;
    // The lower bound catches a bar that is never painted; the upper one catches painting that
    // follows the 102400 steps instead of being held back.
    QVERIFY2(paints >= 1 && paints <= 40, qPrintable(QString::number(paints)));
  }

  void stepsTheBarAsTheCommonControlDoesOneStepAtATime() {
    // The control's rule, one step at a time: on from v by the step, past the end back by the
    // end, and never outside 0 .. end.
    const auto one_by_one = [](int v, int step, int end, std::uint32_t n) {
      for (std::uint32_t i = 0; i < n; ++i) {
        // The sum is made in 64 bits because value and step may together exceed an int.
        long long next = static_cast<long long>(v) + step;
        // The end is taken off once, not as a remainder. From 0 with step 150 and end 100 the
        // values run 150 - 100 = 50, then 200 - 100 = 100, then 250 - 100 = 150, which the clamp
        // below holds at 100 from then on.
        if (next > end) next -= end;
        // The clamp also covers a negative step, which stops at 0, and an end of 0, where taking
        // off the end changes nothing: 0 + 10 - 0 = 10 becomes 0.
        v = static_cast<int>(std::clamp<long long>(next, 0, end));
      }
      return v;
    };
    struct Case {
      int value, step, end;
      std::uint32_t count;
    };
    // The cases sit around the edges of the rule. Ten steps of 10 reach 100, which is not past the
    // end, and the eleventh gives 110 - 100 = 10. In the last case 25535 steps lead from 40000 to
    // 65535, the next wraps to 1, and the 44464 left end at 44465.
    const Case kCases[] = {
        {0, 10, 100, 1},    {0, 10, 100, 10},         {0, 10, 100, 11},
        {95, 10, 100, 1},   {100, 10, 100, 3},        {0, 7, 100, 1000},
        {0, 1, 1, 5},       {0, 100, 100, 4},         {0, 1, 0, 1000},
        {0, 10, 0, 3},      {0, 150, 100, 1},         {30, 150, 100, 1},
        {0, 150, 100, 100}, {50, 0, 100, 9},          {50, -7, 100, 3},
        {50, -7, 100, 100}, {3, 65535, 65535, 70000}, {40000, 1, 65535, 70000},
    };
    for (const Case& c : kCases) {
      QCOMPARE(SteppedBarPosition(c.value, c.step, c.end, c.count),
               one_by_one(c.value, c.step, c.end, c.count));
    }
    // A range left at 0 by a count of cells modulo 65536 takes any number of steps at once.
    QCOMPARE(SteppedBarPosition(0, 1, 0, 0xFFFFFFFFu), 0);
    // Over four billion steps are too many for the loop above, so the result is worked out by
    // hand: 0 + 2147483647 - 100 is still far past 100 and is clamped to 100, and each later step
    // ends there too.
    QCOMPARE(SteppedBarPosition(0, 0x7FFFFFFF, 100, 0xFFFFFFFFu), 100);
    // The same downwards: the first step lands far below 0, is clamped to 0, and the value stays
    // there.
    QCOMPARE(SteppedBarPosition(100, -0x7FFFFFFF, 100, 0xFFFFFFFFu), 0);
  }

  void dropsAClickMadeDuringARun() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* box = w.control(Control::kIsasFormat);
    // Posting puts the events in the queue without delivering them, as a real click arrives while
    // the program is busy. The box reacts when the queue is next worked off.
    const auto post_click = [box] {
      const QPoint at = box->rect().center();
      const QPoint global = box->mapToGlobal(at);
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The event queue takes ownership of a posted event and deletes it, which is why it is
        // made with new and never freed here.
        QCoreApplication::postEvent(
            box, new QMouseEvent(type, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      }
    };
    w.run(post_click);
    // Any click still waiting after the run would be delivered now. Without this call the box
    // would be unticked merely because nobody had looked at the queue yet.
    QCoreApplication::processEvents();
    QVERIFY(!Check(w, Control::kIsasFormat)->isChecked());
    // The same click outside a run ticks the box: the test could tell.
    post_click();
    QCoreApplication::processEvents();
    QVERIFY(Check(w, Control::kIsasFormat)->isChecked());
  }

  void showsHelpForADisabledControlInWhatsThisMode() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Nothing has been scanned, so the button is disabled. The test depends on that, since Qt
    // normally gives no mouse clicks to a disabled widget.
    QVERIFY(!w.control(Control::kOptimize)->isEnabled());
    w.enter_whats_this();
    QTest::mouseClick(w.control(Control::kOptimize), Qt::LeftButton);
    QCOMPARE(prompts.messages.size(), std::size_t{1});
    QCOMPARE(prompts.messages.back().second, std::string(HelpText(Control::kOptimize)));
    // The mode ends with the click: the next one is an ordinary click.
    QTest::mouseClick(w.control(Control::kIsasFormat), Qt::LeftButton);
    QCOMPARE(prompts.messages.size(), std::size_t{1});
  }
  void startsAsTheWindowOpens() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    QCOMPARE(w.windowTitle(),
             QStringLiteral("Pixolan Gameboy Tile/Map/Wav Batch Optimizer/Exporter v0.039a"));
    for (Control id : AllControls()) {
      QWidget* widget = w.control(id);
      QVERIFY2(widget != nullptr, qPrintable(QString::number(static_cast<int>(id))));
      // The expected state comes from the model, not from a list kept here, so this checks the
      // binding and stays valid when the rules change.
      QCOMPARE(widget->isEnabled(), w.session().controls().enabled(id));
    }
    QCOMPARE(Text(w, Control::kFileText), QStringLiteral("no tilesets found"));
    QCOMPARE(Text(w, Control::kOptimizationText), QStringLiteral("maps are using 0/0 tiles"));
    QCOMPARE(Text(w, Control::kExportText), QStringLiteral("export readout"));
    QVERIFY(Check(w, Control::kBinaryFormat)->isChecked());
    QCOMPARE(Check(w, Control::kSamePaletteRedundancy)->text(),
             QStringLiteral("Same Palette Redundany Removal"));
    QCOMPARE(qobject_cast<QLineEdit*>(w.control(Control::kRedScale))->text(),
             QStringLiteral("1.000000"));
    QVERIFY(!w.control(Control::kOptimize)->isEnabled());
  }

  void scansAFolderDroppedOntoIt() {
    fixture::TempFolder dir;
    fixture::Tileset t;
    t.width = t.height = 16;
    // Two tiles of 16x16 = 256 pixels, all of one colour. Being identical they can be merged into
    // one, which is where the 1/2 tiles at the end of this test come from.
    t.pixels.assign(256 * 2, 1);
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1}, "tiles.gbr")).write(dir / "m.gbm");
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    QMimeData data;
    // Two places are dropped at once; the folder text checked below shows that the first is the
    // one scanned.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.path().string())),
                  QUrl::fromLocalFile(QStringLiteral("/elsewhere"))});
    // Enter, move and drop are sent in the order of a real drag. sendEvent delivers at once, so
    // the accepted flag can be read from the event straight afterwards.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(Text(w, Control::kFileText),
             QStringLiteral("found one valid 16x16 tileset: tiles.gbr and 1 valid maps"));
    QCOMPARE(Text(w, Control::kFolderText), QString::fromStdString(dir.folder().path()));
    for (Control id :
         {Control::kOptimize, Control::kExport, Control::kConvertTo8x8, Control::kExportRows}) {
      QVERIFY(w.control(id)->isEnabled());
    }
    // Flip redundancy stays disabled even after a good scan, until the same palette box is ticked
    // below.
    QVERIFY(!w.control(Control::kHflipRedundancy)->isEnabled());
    QVERIFY(Check(w, Control::kMap8bit)->isChecked());

    // A click runs the box's interlock rule.
    QTest::mouseClick(Check(w, Control::kSamePaletteRedundancy), Qt::LeftButton);
    QVERIFY(w.control(Control::kHflipRedundancy)->isEnabled());
    // The two map widths exclude each other: ticking 16 bit has to clear the 8 bit box that was
    // on, and the model's options have to follow the widgets.
    QTest::mouseClick(Check(w, Control::kMap16bit), Qt::LeftButton);
    QVERIFY(!Check(w, Control::kMap8bit)->isChecked());
    QVERIFY(w.session().controls().options().map_16bit);

    // The Optimize button runs the optimizer on the scanned folder.
    QTest::mouseClick(qobject_cast<QPushButton*>(w.control(Control::kOptimize)), Qt::LeftButton);
    // The click is handled before mouseClick returns, so the optimizer has finished by now and no
    // waiting is needed.
    QVERIFY(dir.exists("optimized/tiles.gbr"));
    QCOMPARE(Text(w, Control::kOptimizationText), QStringLiteral("maps are using 1/2 tiles"));
  }

  // A run whose range ends at 0 (65536 cells, counted modulo 65536) steps nothing; Qt would
  // draw a range of 0 as its animated busy bar, which never stops.
  void drawsARangeOfZeroAsAnEmptyBar() {
    fixture::TempFolder dir;
    fixture::Tileset t;
    t.pixels.assign(64 * 2, 1);
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    fixture::NewMap m;
    m.width = m.height = 256;
    m.cells.assign(256 * 256, fixture::NewCell{1});
    fixture::MakeNewMap(m).write(dir / "m.gbm");
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.scan(QString::fromStdString(dir.path().string()));
    // Shows that the 65536-cell map was really taken. Had the scan turned it away, the checks on
    // the bar would say nothing about a range of 0.
    QCOMPARE(w.session().workspace().map_count, 1);
    const auto* bar = qobject_cast<QProgressBar*>(w.control(Control::kProgress));
    QVERIFY(bar != nullptr);
    QVERIFY2(bar->maximum() > bar->minimum(), "a busy bar");
    QCOMPARE(bar->value(), bar->minimum());
  }

  // The run disables the button that started it and Qt moves the focus on; afterwards the
  // focus is back on the button, where Enter presses it again rather than closing the window.
  void givesTheFocusBackAfterARun() {
    fixture::TempFolder dir;
    fixture::Tileset t;
    t.pixels.assign(64 * 2, 1);
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1}, "tiles.gbr")).write(dir / "m.gbm");
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.scan(QString::fromStdString(dir.path().string()));
    w.session().controls().tick(Control::kExportTileset);
    QWidget* button = w.control(Control::kExport);
    QVERIFY(button->isEnabled());
    button->setFocus();
    QCOMPARE(QApplication::focusWidget(), button);
    // Export as the button runs it, past the pause after which the window paints the run's
    // state: the button shows disabled while the run goes.
    w.run([&w] {
      QTest::qSleep(50);
      w.session().press(Control::kExport);
    });
    QVERIFY(dir.exists("exported/tiles_tileset.bin"));
    QCOMPARE(QApplication::focusWidget(), button);
  }

  // The syntax chosen is checked in the context menu; Binary Format writes no text, so its
  // entries are disabled while that box is on.
  void showsTheSyntaxInTheContextMenu() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    // Each call builds a new menu, so the states are those of the moment. The menu owns the
    // submenu and has to live until its entries are read, which is why they are copied out as
    // pairs.
    const auto syntax_entries = [&w] {
      const std::unique_ptr<QMenu> menu = w.context_menu();
      // The syntax submenu is found by position: it has to stay the first entry of the context
      // menu.
      QMenu* syntax = menu->actions().front()->menu();
      std::vector<std::pair<bool, bool>> states;  // checked, enabled
      for (const QAction* a : syntax->actions())
        states.emplace_back(a->isChecked(), a->isEnabled());
      return states;
    };
    // At start Binary Format is on.
    QCOMPARE(syntax_entries(),
             (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {false, false}}));
    // Choosing the ISAS box takes Binary Format off, and that enables the entries.
    QTest::mouseClick(Check(w, Control::kIsasFormat), Qt::LeftButton);
    // The syntax is set in the model directly. The next menu has to show it, the second entry
    // checked in place of the first.
    w.session().controls().set_text_syntax(TextSyntax::kRgbds);
    QCOMPARE(syntax_entries(),
             (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}, {false, true}}));
    // Going back to binary disables the entries but keeps the choice, so the second one stays
    // checked.
    QTest::mouseClick(Check(w, Control::kBinaryFormat), Qt::LeftButton);
    QCOMPARE(syntax_entries(),
             (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, false}}));
  }

  // The context menu offers what comes next: the previews (their folder opened), the folder
  // of the last run's outputs, and the optimized copies scanned; each only where it can be.
  // Every control with a help text shows it as its hover tip.
  void offersWhatComesNextInTheContextMenu() {
    fixture::TempFolder dir;
    fixture::Tileset t;
    t.pixels.assign(64 * 2, 1);
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1}, "tiles.gbr")).write(dir / "m.gbm");
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    std::vector<QString> opened;
    // The opener is replaced so that no file manager starts; the folders it would have shown are
    // collected in order.
    w.set_folder_opener([&opened](const QString& folder) { opened.push_back(folder); });
    // Looks an entry up by its caption and tells whether it was enabled. It is triggered only when
    // asked for and enabled; a caption that is not in the menu counts as not enabled.
    const auto choose = [&w](std::string_view caption, bool trigger) {
      const std::unique_ptr<QMenu> menu = w.context_menu();
      for (QAction* a : menu->actions()) {
        if (a->text() != ToQt(caption)) continue;
        // Read before triggering, so the answer tells how the entry stood when it was chosen.
        const bool enabled = a->isEnabled();
        if (trigger && enabled) a->trigger();
        return enabled;
      }
      return false;
    };
    for (std::string_view c :
         {kOpenOutputFolderCaption, kPreviewEntryCaption, kScanOptimizedCaption}) {
      QVERIFY(!choose(c, false));
    }
    w.scan(QString::fromStdString(dir.path().string()));
    QVERIFY(choose(kPreviewEntryCaption, true));
    QVERIFY(dir.exists("preview/m.png"));
    const QString previews = QString::fromStdString((dir.folder().path() + "/preview"));
    QCOMPARE(opened, std::vector<QString>{previews});
    QVERIFY(choose(kOpenOutputFolderCaption, true));
    // The preview was the last run to write anything, so the output folder is the preview folder
    // and is opened a second time.
    QCOMPARE(opened, (std::vector<QString>{previews, previews}));
    // Previews alone are not enough for this entry; it becomes available after the Optimize click
    // below.
    QVERIFY(!choose(kScanOptimizedCaption, false));
    QTest::mouseClick(qobject_cast<QPushButton*>(w.control(Control::kOptimize)), Qt::LeftButton);
    QVERIFY(choose(kScanOptimizedCaption, true));
    // Triggering the entry made the optimized copies the working folder, as the folder text shows.
    QCOMPARE(Text(w, Control::kFolderText),
             QString::fromStdString(dir.folder().path() + "/optimized"));
    QCOMPARE(w.control(Control::kOptimize)->toolTip(), ToQt(HelpText(Control::kOptimize)));
    QCOMPARE(w.control(Control::kHflipRedundancy)->toolTip(),
             ToQt(HelpText(Control::kHflipRedundancy)));
  }

  // Every text shows whole in its area, the longest the scan writes among them, at the
  // window's font and at a font a quarter larger (a desktop scaled to 1.25); and a message
  // box is wide enough for its caption.
  void showsEveryTextWhole() {
    fixture::TempFolder dir;
    fixture::Tileset t;
    t.pixels.assign(64 * 2, 1);
    fixture::MakeTileset(t).write(dir / "a tileset of a rather long name.gbr");
    const QFont normal = QApplication::font();
    for (const double scale : {1.0, 1.25}) {
      QFont font = normal;
      font.setPointSizeF(normal.pointSizeF() * scale);
      // The font is set before the window is built, so that both the layout in dialog units and
      // the texts use the larger size.
      QApplication::setFont(font);
      fixture::FakePrompts prompts;
      MainWindow w(&prompts);
      w.scan(QString::fromStdString(dir.path().string()));
      QVERIFY(Text(w, Control::kFileText).contains(QStringLiteral("0 valid maps - make sure")));
      for (Control id : {Control::kFileText, Control::kOptimizationText, Control::kExportText}) {
        auto* label = qobject_cast<QLabel*>(w.control(id));
        const QRect room = label->contentsRect();
        // heightForWidth gives the height the wrapped text needs at the label's inner width; more
        // than the room there is would cut off the last lines.
        QVERIFY2(label->heightForWidth(room.width()) <= room.height(),
                 qPrintable(QStringLiteral("%1 at %2: %3 > %4")
                                .arg(label->text())
                                .arg(scale)
                                .arg(label->heightForWidth(room.width()))
                                .arg(room.height())));
      }
      const std::unique_ptr<QMessageBox> box =
          MakeMessageBox(&w, "could not open because of a long caption", "x");
      // A caption is drawn in the title bar's font, not the box's, so its width is measured with
      // that one.
      const int caption =
          QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
              .horizontalAdvance(QStringLiteral("could not open because of a long caption"));
      QVERIFY2(box->sizeHint().width() > caption,
               qPrintable(QString::number(box->sizeHint().width())));
    }
    // The font belongs to the whole application and would otherwise carry over into the tests that
    // follow.
    QApplication::setFont(normal);
  }

  // A long folder path stands on one line, shortened in its middle, whole in its tool tip.
  void showsALongFolderOnOneLine() {
    fixture::TempFolder dir;
    std::filesystem::path deep = dir.path();
    for (int i = 0; i < 6; ++i) deep /= "a folder of some length " + std::to_string(i);
    std::filesystem::create_directories(deep);
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.scan(QString::fromStdString(deep.string()));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* label = qobject_cast<QLabel*>(w.control(Control::kFolderText));
    QVERIFY(label->text().contains(QChar(0x2026)));
    QCOMPARE(label->toolTip(), QString::fromStdString(deep.string()));
    const QRect room = label->contentsRect();
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= room.width(),
             qPrintable(label->text()));
    QVERIFY(!label->wordWrap());  // one line, whatever blanks the path holds
  }

  // Import Picture...: the pictures chosen become the working folder's tileset and maps, and
  // the folder is scanned again.
  void importsAPictureIntoTheWorkingFolder() {
    fixture::TempFolder source, dir;
    fixture::Tileset t;
    t.pixels.assign(64 * 2, 1);
    for (int i = 0; i < 64; ++i)
      t.pixels[64 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 4);
    fixture::MakeTileset(t).write(source / "tiles.gbr");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1, 1}, "tiles.gbr")).write(source / "m.gbm");
    fixture::FakePrompts prompts;
    {
      MainWindow drawn(&prompts);
      drawn.scan(QString::fromStdString(source.path().string()));
      drawn.session().preview(false, 1);
    }
    MainWindow w(&prompts);
    w.scan(QString::fromStdString(dir.path().string()));
    QString started_in;
    w.set_picture_chooser([&](const QString& start) {
      started_in = start;
      return QStringList{QString::fromStdString((source / "preview/m.png").string())};
    });
    w.import_pictures();
    QCOMPARE(started_in, QString::fromStdString(dir.folder().path()));
    QVERIFY(dir.exists("m.gbr"));
    QVERIFY(dir.exists("m.gbm"));
    QCOMPARE(Text(w, Control::kFileText),
             QStringLiteral("found one valid 8x8 tileset: m.gbr and 1 valid maps"));
    QVERIFY(prompts.messages.empty());
    // Again: its names stand in the folder, and it is refused; the scan's text comes back.
    w.import_pictures();
    QCOMPARE(prompts.messages.size(), std::size_t{1});
    QCOMPARE(Text(w, Control::kFileText),
             QStringLiteral("found one valid 8x8 tileset: m.gbr and 1 valid maps"));
  }

  void showsHelpForTheFocusedControlAndForALabel() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.control(Control::kBrowse)->setFocus();
    // The key goes to the window, not to the button, so the window has to find the help text
    // through the control that has the focus.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(prompts.messages.size(), std::size_t{1});
    QCOMPARE(prompts.messages[0].first, std::string("here's your help."));
    QCOMPARE(prompts.messages[0].second, std::string(HelpText(Control::kBrowse)));

    // A label has no input of its own, so asking for help on it gives the text of the field it
    // describes.
    QHelpEvent help(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(w.control(Control::kRedScaleLabel), &help);
    QCOMPARE(prompts.messages.size(), std::size_t{2});
    QCOMPARE(prompts.messages[1].second, std::string(HelpText(Control::kRedScale)));
  }

  // The window is the program's main window: Enter after a scan, in an edit or on a check box,
  // ends nothing; on a focused push button it presses it.
  void entersNeverEndTheProgram() {
    fixture::TempFolder dir;
    fixture::CopyTree(PIXOLAN_EXAMPLE_DIR, dir.path());
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.scan(QString::fromStdString(dir.path().string()));
    auto* red = qobject_cast<QLineEdit*>(w.control(Control::kRedScale));
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("2.5"));
    QTest::keyClick(red, Qt::Key_Return);
    QWidget* box = w.control(Control::kExportTileset);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
    QVERIFY(!dir.exists("exported"));
    // A push button with the focus, as a click leaves it.
    w.session().controls().tick(Control::kExportTileset);
    QWidget* button = w.control(Control::kExport);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY(dir.exists("exported/tiles_tileset.bin"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
  }

  void answersTheBatchDialog() {
    BatchDialog cancelled;
    cancelled.palettes()->setChecked(true);
    // Cancelling discards the tick made just before: the choice comes back without palettes.
    cancelled.reject();
    QVERIFY(!cancelled.choice().palettes);

    BatchDialog ok;
    ok.tilesets()->setChecked(true);
    ok.accept();
    QVERIFY(!ok.choice().palettes);
    QVERIFY(ok.choice().tilesets);
  }

  void answersTheWaveDialog() {
    std::vector<std::string> messages;
    // The text is copied into a string because the view need not outlive the call; the caption is
    // not needed here.
    const MessageFn record = [&](std::string_view, std::string_view text) {
      messages.emplace_back(text);
    };
    SampleDialog ok(record);
    ok.rate()->setText(QStringLiteral("8000hz"));
    // One click turns resampling off, so the box starts out ticked.
    ok.resample()->click();
    ok.accept();
    QVERIFY(ok.options().accepted);
    QVERIFY(!ok.options().resample);
    QCOMPARE(ok.options().resample_rate, 8000u);
    // The number at the front of 8000hz is what counts, and the field is rewritten to show the
    // value taken.
    QCOMPARE(ok.rate()->text(), QStringLiteral("8000"));

    SampleDialog out_of_range(record);
    out_of_range.rate()->setText(QStringLiteral("50000"));
    // A rate of 50000 is refused: accepting gives one message and leaves the options not accepted,
    // and cancelling afterwards changes nothing about that.
    out_of_range.accept();
    QVERIFY(!out_of_range.options().accepted);
    QCOMPARE(messages.size(), std::size_t{1});
    out_of_range.reject();
    QVERIFY(!out_of_range.options().accepted);
  }
};

// Supplies main with an application object and runs the slots. As the Q_OBJECT class is defined in
// a source file, its moc output is included after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
