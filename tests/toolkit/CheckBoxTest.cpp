// The check box tells of each toggle once, however the user makes it.
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "AssistiveAction.h"
#include "CheckBox.h"

// Toggles a shown check box twice by each way in the data table and records its state whenever
// Click is emitted. Qt Test calls init before every row, so each way starts with a new, unchecked
// box.
class CheckBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        box_ = std::make_unique<TCheckBox>();
        box_->setText("Stay on top");
        box_->resize(97, 17);
        box_->show();
        QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
    }

    void eachToggleIsToldOnce_data() {
        QTest::addColumn<QString>("way");
        // The number is the x of the click; 94 is still inside the box's width of 97.
        QTest::newRow("a click on the box") << "click 6";
        QTest::newRow("a click right of the caption") << "click 94";
        QTest::newRow("the Space key") << "Space";
        QTest::newRow("an assistive Toggle action") << "Toggle";
    }

    void eachToggleIsToldOnce() {
        QFETCH(QString, way);
        QList<bool> seen;  // the box's state each time it tells of a toggle
        // Reading the state inside the handler also checks that it has changed before Click is
        // emitted.
        connect(box_.get(), &TCheckBox::Click, this, [&] { seen.append(box_->isChecked()); });

        for (int time = 0; time < 2; ++time) {
            if (way.startsWith("click "))
                QTest::mouseClick(box_.get(), Qt::LeftButton, {}, {way.mid(6).toInt(), 8});
            else if (way == "Space")
                QTest::keyClick(box_.get(), Qt::Key_Space);
            else
                QVERIFY(DoAssistiveAction(box_.get(), QAccessibleActionInterface::toggleAction()));
            QCoreApplication::processEvents();
        }

        // A toggle told twice would add a third entry, and one not told would leave fewer than
        // two.
        QCOMPARE(seen, (QList<bool>{true, false}));
    }

  private:
    std::unique_ptr<TCheckBox> box_;
};

QTEST_MAIN(CheckBoxTest)
#include "CheckBoxTest.moc"
