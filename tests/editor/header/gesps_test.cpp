// The simplified-procedure dialog on the scripted operator: what it shows,
// its checks with their messages (a real calendar date included), the pick
// list of the registers, and what CONFERMA and USCITA leave in the record.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "editor/header/gesps.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// Two registers are in the table and the record starts on CD, so a test that ends with AB shows
// that the dialog wrote it, and one that ends with CD that it did not. SetUp runs anew for each
// test. The operator's script acts while the dialog is open; the record is checked after
// MostraGesPS returns.
class GesPSTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CD goes in before AB, and the pick list shows AB at index 1 of 2: the list is not in
        // ascending order of code.
        company.sql("INSERT INTO TabellaSerieSemplificata (SspCodice, SspDescrizione) VALUES "
                    "('CD', 'SECONDO REGISTRO'), ('AB', 'PRIMO REGISTRO')");
        stato::modello.RecTestata.BolSeriePS = QStringLiteral("CD");
    }
    static TextBox& campo(FormDriver& d, int i) { return d.get<TextBox>(QStringLiteral("txt"), i); }
    static int corrente(FormDriver& d) { return d.focused() ? d.focused()->index() : -1; }
    vk::test::CompanyFixture company;
};

// February 2020 had 29 days, so 31/02/2020 passes the checks of day and month one by one and fails
// as a date. With the day set to 28 the same month and year are accepted.
TEST_F(GesPSTest, ARealCalendarDateIsRequiredAndConfermaStoresTheValues) {
    auto& r = stato::modello.RecTestata;
    r.BolPreavviso = 5;
    r.BolDestinatarioPS = QStringLiteral("QUALCUNO");
    stato::modello.RifModello = 7;
    stato::impostazioni.DittaCorrente = QStringLiteral("DEMO");
    CheckedOperator op;
    op.expectBox(QStringLiteral("DATA ERRATA"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 6"));
    op.onShow(QStringLiteral("GesPS"), [](FormDriver& d) {
        EXPECT_EQ(corrente(d), 3) << "an advance notice opens on N. Carico";
        EXPECT_EQ(campo(d, 1).text(), QStringLiteral("5"));
        EXPECT_EQ(campo(d, 4).text(), QString()) << "the zero date shows nothing";
        // Day, month and year are typed without Enter: two digits fill the day or the month and
        // move the focus on, and the fourth digit of the year sets off the check of the whole
        // date.
        d.type(QStringLiteral("123")).press(vbKeyReturn).type(QStringLiteral("31")).type(QStringLiteral("02"))
            .type(QStringLiteral("2020"));
        EXPECT_EQ(corrente(d), 4) << "after a wrong date the day is corrected";
        campo(d, 4).setText(QStringLiteral("28"));
        d.click(QStringLiteral("CONFERMA"));
    });
    MostraGesPS();
    EXPECT_EQ(r.BolNumeroPS, 123);
    EXPECT_EQ(r.BolDataPS, SerialeDaData(QDate(2020, 2, 28)));
    EXPECT_EQ(r.BolSeriePS, QStringLiteral("CD"));
    EXPECT_EQ(r.BolPreavviso, 5);
    // CONFERMA blanks the consignee that stood in the record, while the advance notice keeps its
    // 5.
    EXPECT_EQ(QString(r.BolDestinatarioPS).trimmed(), QString());
}

// The titles' numbers are field numbers: 2 the register, 4 the day, 5 the month. Each refusal
// keeps the focus on its field until the value is corrected.
TEST_F(GesPSTest, FieldChecksShowTheirMessagesAndUscitaKeepsTheRegister) {
    CheckedOperator op;
    op.expectBox(QStringLiteral("REGISTRO PROC. SEMPLIFICATA INESISTENTE"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 2"));
    op.expectBox(QStringLiteral("GIORNO ERRATO"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 4"));
    op.expectBox(QStringLiteral("MESE ERRATO"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 5"));
    op.onShow(QStringLiteral("GesPS"), [](FormDriver& d) {
        EXPECT_EQ(corrente(d), 2) << "no advance notice: the register first";
        campo(d, 2).setText(QString());
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        // Blanks around the code do not matter to the look-up of the register.
        campo(d, 2).setText(QStringLiteral(" AB "));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 3);
        // Field 3 is left empty without a message; then 32 is refused as a day.
        d.press(vbKeyDown).type(QStringLiteral("32"));
        EXPECT_EQ(corrente(d), 4);
        campo(d, 4).setText(QStringLiteral("1"));
        d.press(vbKeyDown).type(QStringLiteral("13"));
        EXPECT_EQ(corrente(d), 5);
        d.click(QStringLiteral("USCITA"));
    });
    MostraGesPS();
    // AB had passed its check in the dialog, so passing a field's check does not write the
    // register to the record.
    EXPECT_EQ(stato::modello.RecTestata.BolSeriePS, QStringLiteral("CD"));
    EXPECT_EQ(stato::modello.RecTestata.BolDataPS, 0);
}

TEST_F(GesPSTest, F4ListsTheRegistersAndEnterPicksOne) {
    CheckedOperator op;
    op.onShow(QStringLiteral("GesPS"), [](FormDriver& d) {
        auto& lista = d.get<ListBox>(QStringLiteral("List1"));
        EXPECT_EQ(lista.listCount(), 2);
        campo(d, 2).setText(QStringLiteral("AB"));
        d.press(vbKeyF4);
        ASSERT_TRUE(lista.visible());
        // The list opens on the row of the code already in the field.
        EXPECT_EQ(lista.listIndex(), 1);
        // A row is the code filled out to ten characters, a dash and the description.
        EXPECT_TRUE(lista.list(1).startsWith(QStringLiteral("AB        -PRIMO REGISTRO")));
        d.press(vbKeyReturn);
        EXPECT_FALSE(lista.visible());
        // Enter copies those ten characters with their blanks, so the field holds "AB" and eight
        // spaces.
        EXPECT_EQ(campo(d, 2).text(), QStringLiteral("AB        "));
        // F2 with the list open empties the field. The code is therefore put back before CONFERMA,
        // since an empty register is refused.
        d.press(vbKeyF4).press(vbKeyF2);
        EXPECT_EQ(campo(d, 2).text(), QString());
        campo(d, 2).setText(QStringLiteral("AB"));
        d.click(QStringLiteral("CONFERMA"));
    });
    MostraGesPS();
    EXPECT_EQ(stato::modello.RecTestata.BolSeriePS, QStringLiteral("AB"));
}

// "S" makes the caption a cumulative header and an empty text a single one. Only the beginning is
// compared. The date check also takes a month of one digit, and 29 February in a leap year.
TEST(GesPSTitle, TheCaptionNamesTheKindOfHeader) {
    const QDate oggi(2024, 5, 6);
    EXPECT_TRUE(TitoloProceduraSemplificata("D1", "S", 9, oggi).startsWith(QStringLiteral("(D1)  IMPORT - TESTATA CUMULATIVA N. 9    ")));
    EXPECT_TRUE(TitoloProceduraSemplificata("D1", "", 9, oggi).startsWith(QStringLiteral("(D1)  IMPORT - TESTATA BOLLA N. 9    ")));
    EXPECT_FALSE(DataPSValida(QStringLiteral("31/02/2020")));
    EXPECT_TRUE(DataPSValida(QStringLiteral("29/2/2020")));
}

}  // namespace
