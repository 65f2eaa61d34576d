// An engine error that a screen's handler lets out (a read inside a save,
// after the save's first row was written): the operator reads it in the
// program's words, the half-made save is rolled back, and the screen takes
// the next input; by the scripted operator and by real Qt keys.
#include "common/stato.h"
#include "data/stato_dati.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"
#include "tests/support/tasti_qt.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

// A screen whose SALVA (its button, or F5) writes a catalogue row and then
// reads a table that is not there, in one transaction.
class SchermoCheFallisce : public Form {
public:
    SchermoCheFallisce() : Form(QStringLiteral("SchermoCheFallisce")) {
        salva.setCaption(QStringLiteral("&SALVA"));
        salva.onClick = [this] { salvaERileggi(); };
        conta.setCaption(QStringLiteral("&CONTA"));
        conta.onClick = [this] { ++contati; };
        setKeyPreview(true);
    }
    CommandButton& salva = add<CommandButton>(QStringLiteral("salva"));
    CommandButton& conta = add<CommandButton>(QStringLiteral("conta"));
    int contati = 0;

protected:
    void onKeyDown(int& keyCode, int) override {
        if (keyCode != vbKeyF5) return;
        keyCode = 0;
        salvaERileggi();
    }

private:
    void salvaERileggi() {
        vk::db::Transaction t(stato::archivi.WsModelli(), {stato::archivi.DbModelli});
        stato::archivi.DbModelli.execute(QStringLiteral("INSERT INTO TabellaModelli (DicImEx, DicCodice) VALUES ('I', 'MEZZO')"));
        stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT * FROM TabellaCheNonCe"));
        t.commit();
    }
};

int righe() {
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT COUNT(*) AS n FROM TabellaModelli WHERE DicCodice = 'MEZZO'"));
    return rs->field(QStringLiteral("n")).toInt();
}

class ErroriSfuggiti : public ::testing::Test {
protected:
    void SetUp() override { InstallaAvvisoErroriSfuggiti(); }
    void TearDown() override { setEscapedErrorReport(nullptr); }
    CompanyFixture ditta;
};

}  // namespace

TEST_F(ErroriSfuggiti, AScriptedClickTellsTheErrorAndTheScreenGoesOn) {
    CheckedOperator op;
    SchermoCheFallisce f;
    f.show();
    FormDriver d(f, &op);
    op.expectBox(QStringLiteral("OPERAZIONE INTERROTTA"), vk::vbOK, QStringLiteral("VORKAN - ERRORE"));
    d.click(f.salva);
    op.check();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(righe(), 0);
    d.click(f.conta);
    EXPECT_EQ(f.contati, 1);
    f.unload();
}

TEST_F(ErroriSfuggiti, ARealKeyTellsTheErrorAndTheProgramGoesOn) {
    installQtBackend();
    vk::test::MessaggiRegistrati messaggi;
    vk::setMessageBoxService(&messaggi);
    {
        SchermoCheFallisce f;
        vk::test::ApriAttiva(f, &f.conta);
        vk::test::Tasto(f, Qt::Key_F5);
        ASSERT_EQ(messaggi.testi.size(), 1);
        EXPECT_TRUE(messaggi.testi[0].startsWith(QStringLiteral("VORKAN - ERRORE | OPERAZIONE INTERROTTA\n")))
            << messaggi.testi[0].toStdString();
        EXPECT_EQ(righe(), 0);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : windowOf(f), Qt::Key_C, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(f.contati, 1);
        f.unload();
    }
    setBackend(nullptr);
    vk::setMessageBoxService(nullptr);
}
