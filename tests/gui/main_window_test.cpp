// The window's binding to the control model, tested against the real widgets on the offscreen
// platform. The rules themselves are tested without Qt; here they must reach the widgets.

#include "gui/main_window.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include "app/help_texts.h"
#include "gui/dialogs.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"

using namespace pixolan;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  static QCheckBox* Check(MainWindow& w, Control id) {
    return qobject_cast<QCheckBox*>(w.control(id));
  }
  static QString Text(MainWindow& w, Control id) {
    return qobject_cast<QLabel*>(w.control(id))->text();
  }

 private slots:
  void startsAsTheWindowOpens() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    QCOMPARE(w.windowTitle(),
             QStringLiteral("Pixolan Gameboy Tile/Map/Wav Batch Optimizer/Exporter v0.039a"));
    for (Control id : AllControls()) {
      QWidget* widget = w.control(id);
      QVERIFY2(widget != nullptr, qPrintable(QString::number(static_cast<int>(id))));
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
    t.pixels.assign(256 * 2, 1);
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1}, "tiles.gbr")).write(dir / "m.gbm");
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.path().string())),
                  QUrl::fromLocalFile(QStringLiteral("/elsewhere"))});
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
    QVERIFY(!w.control(Control::kHflipRedundancy)->isEnabled());
    QVERIFY(Check(w, Control::kMap8bit)->isChecked());

    // A click runs the box's interlock rule.
    QTest::mouseClick(Check(w, Control::kSamePaletteRedundancy), Qt::LeftButton);
    QVERIFY(w.control(Control::kHflipRedundancy)->isEnabled());
    QTest::mouseClick(Check(w, Control::kMap16bit), Qt::LeftButton);
    QVERIFY(!Check(w, Control::kMap8bit)->isChecked());
    QVERIFY(w.session().controls().options().map_16bit);

    // The Optimize button runs the optimizer on the scanned folder.
    QTest::mouseClick(qobject_cast<QPushButton*>(w.control(Control::kOptimize)), Qt::LeftButton);
    QVERIFY(dir.exists("optimized/tiles.gbr"));
    QCOMPARE(Text(w, Control::kOptimizationText), QStringLiteral("maps are using 1/2 tiles"));
  }

  void showsHelpForTheFocusedControlAndForALabel() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.control(Control::kBrowse)->setFocus();
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(prompts.messages.size(), std::size_t{1});
    QCOMPARE(prompts.messages[0].first, std::string("here's your help."));
    QCOMPARE(prompts.messages[0].second, std::string(HelpText(Control::kBrowse)));

    QHelpEvent help(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(w.control(Control::kRedScaleLabel), &help);
    QCOMPARE(prompts.messages.size(), std::size_t{2});
    QCOMPARE(prompts.messages[1].second, std::string(HelpText(Control::kRedScale)));
  }

  void checksTheScalesOnEnter() {
    fixture::FakePrompts prompts;
    MainWindow w(&prompts);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* red = qobject_cast<QLineEdit*>(w.control(Control::kRedScale));
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("20"));
    QTest::keyClick(red, Qt::Key_Return);
    QCOMPARE(prompts.messages.size(), std::size_t{1});
    QVERIFY(prompts.messages[0].second.find("0 and 16") != std::string::npos);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);

    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("2.5"));
    QTest::keyClick(red, Qt::Key_Return);
    QCOMPARE(prompts.messages.size(), std::size_t{1});
    QCOMPARE(w.result(), static_cast<int>(QDialog::Accepted));
  }

  void answersTheBatchDialog() {
    BatchDialog cancelled;
    cancelled.palettes()->setChecked(true);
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
    const MessageFn record = [&](std::string_view, std::string_view text) {
      messages.emplace_back(text);
    };
    SampleDialog ok(record);
    ok.rate()->setText(QStringLiteral("8000hz"));
    ok.resample()->click();
    ok.accept();
    QVERIFY(ok.options().accepted);
    QVERIFY(!ok.options().resample);
    QCOMPARE(ok.options().resample_rate, 8000u);
    QCOMPARE(ok.rate()->text(), QStringLiteral("8000"));

    SampleDialog out_of_range(record);
    out_of_range.rate()->setText(QStringLiteral("50000"));
    out_of_range.accept();
    QVERIFY(!out_of_range.options().accepted);
    QCOMPARE(messages.size(), std::size_t{1});
    out_of_range.reject();
    QVERIFY(!out_of_range.options().accepted);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
