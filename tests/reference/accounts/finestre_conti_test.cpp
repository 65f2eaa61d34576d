// The authorisations and the debit accounts drawn by Qt (offscreen): every
// control inside the window and inside its frame, the window within
// 1366x768, real keys reaching the code field through its filter.
#include "reference/accounts/aggautorizzedi.h"
#include "reference/accounts/aggfido.h"

#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"
#include "tests/support/tasti_qt.h"
#include "tests/data/company_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class FinestreConti : public vk::test::ConBackendQt {
protected:
    vk::test::CompanyFixture ditta;
};

// Every shown control's widget lies inside its parent's area, and the window fits the screen.
void controllaDentro(Form& f) {
    QWidget* finestra = windowOf(f);
    ASSERT_NE(finestra, nullptr);
    EXPECT_LE(finestra->frameGeometry().width(), 1366);
    EXPECT_LE(finestra->frameGeometry().height(), 768);
    for (Control* c : f.controls()) {
        QWidget* w = widgetOf(*c);
        if (!w || !c->visible()) continue;
        if (c->container()) {
            EXPECT_EQ(w->parentWidget(), widgetOf(*c->container())) << c->displayName().toStdString();
        }
        const QRect dentro = w->parentWidget()->rect();
        EXPECT_TRUE(dentro.contains(w->geometry())) << c->displayName().toStdString() << " fuori da "
                                                    << w->parentWidget()->objectName().toStdString();
    }
}

TEST_F(FinestreConti, AuthorisationsFitAndEveryControlIsInsideItsFrame) {
    AggAutorizzEDI f;
    f.load();
    f.show();
    QApplication::processEvents();
    controllaDentro(f);
    f.Combo1.setListIndex(0);  // "N": both counters shown
    f.Btxt(9).setVisible(true);
    QApplication::processEvents();
    controllaDentro(f);
    f.unload();
}

TEST_F(FinestreConti, DebitAccountsFitWithBothSchedulesOpen) {
    AggFido f;
    f.load();
    f.show();
    QTest::keyClicks(widgetOf(f.Cod1), QStringLiteral("it 9"));
    EXPECT_EQ(f.Cod1.text(), "IT 9");
    EXPECT_EQ(qobject_cast<QLineEdit*>(widgetOf(f.Cod1))->text(), "IT 9");
    f.scegli(0, 3);  // G periodic deferred: both panels of days
    f.Check1.setValue(vbChecked);
    f.scegli(1, 3);
    QApplication::processEvents();
    EXPECT_TRUE(f.Picture1[3]->visible());
    controllaDentro(f);
    f.unload();
}

}  // namespace
