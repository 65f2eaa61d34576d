// The box-8 pop-ups and the simplified-procedure dialog drawn by Qt
// (offscreen) and driven by real keys: what each field lets through and how
// long it may grow, and where Enter, Down, Up and Home move the focus.
#include "data/stato_dati.h"
#include "editor/header/gescoint.h"
#include "editor/header/gescoint8.h"
#include "editor/header/gesps.h"
#include "tests/data/company_fixture.h"
#include "tests/support/tasti_qt.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// `ditta` is a member, so it is built before SetUp runs and outlives the forms that the tests
// declare as locals. Focus is compared by control name, so a failed check prints which field held
// it instead of a pointer.
class PopupTestataQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        // The record is shared by the whole run; without a blank one, values left by an earlier
        // test would show up in the fields of the next form.
        stato::modello.RecTestata = TipoRecTestata{};
    }
    static void apri(Form& f, TextBox* primo = nullptr) { vk::test::ApriAttiva(f, primo); }
    static void tasto(Form& f, Qt::Key k) { vk::test::Tasto(f, k); }
    static void scrivi(const QString& testo) { vk::test::Scrivi(testo); }
    static std::string fuoco(Form& f) { return vk::test::Fuoco(f); }
    static std::string voce(int i) { return vk::test::Campo(i); }
    vk::test::CompanyFixture ditta;
};

TEST_F(PopupTestataQt, CointestazioniMovesOverTheFieldsAndTakesUpperCaseToTheirWidths) {
    ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva) VALUES (7, 'SPEDIZIONI SRL', 'SPEDIZIONI', "
              "'12345678903')");
    // Only client 7 is in the table, 9 is not. The two passes differ in one step: with 9, Down
    // from field 7 stops at field 8, with 7 it goes straight back to field 1.
    for (const char* codice : {"9", "7"}) {
        SCOPED_TRACE(codice);
        // Both identifiers equal the CliPartitaIva inserted above, so leaving field 1 with Down
        // and field 2 with Enter each finds a client.
        stato::modello.RecTestata.BolCFPI1 = QStringLiteral("12345678903");
        stato::modello.RecTestata.BolCFPI2 = QStringLiteral("12345678903");
        GesCoint f(nullptr, QString::fromLatin1(codice));
        apri(f);
        ASSERT_EQ(fuoco(f), voce(1));
        // The identifiers found among the clients: on to the next field.
        tasto(f, Qt::Key_Down);
        EXPECT_EQ(fuoco(f), voce(2));
        tasto(f, Qt::Key_Return);
        EXPECT_EQ(fuoco(f), voce(3));
        EXPECT_EQ(f.txt[5]->text().toStdString(), "SPEDIZIONI SRL");
        scrivi(QStringLiteral("rossi"));
        EXPECT_EQ(f.txt[3]->text().toStdString(), QStringLiteral("ROSSI").toStdString());
        tasto(f, Qt::Key_Return);
        EXPECT_EQ(fuoco(f), voce(4));
        tasto(f, Qt::Key_Down);
        EXPECT_EQ(fuoco(f), voce(5));
        tasto(f, Qt::Key_Up);
        EXPECT_EQ(fuoco(f), voce(4));
        // A line filled up goes on to the next.
        scrivi(QString(36, QLatin1Char('a')));
        // Of the 36 letters typed in field 4, 35 stay there and the last lands in field 5, where
        // it replaces the SPEDIZIONI SRL seen earlier instead of being added to it.
        EXPECT_EQ(f.txt[4]->text().toStdString(), QString(35, QLatin1Char('A')).toStdString());
        EXPECT_EQ(f.txt[5]->text().toStdString(), QStringLiteral("A").toStdString());
        EXPECT_EQ(fuoco(f), voce(5));
        // Focus set by code skips the keys in between; the events are processed so that the change
        // of focus is complete before Down is sent.
        f.txt[7]->setFocus();
        QApplication::processEvents();
        tasto(f, Qt::Key_Down);
        if (QLatin1String(codice) == QLatin1String("9")) {
            EXPECT_EQ(fuoco(f), voce(8)) << "the invoice follows the last line";
            // The invoice takes letters and commas as well as digits and only raises the case:
            // 12,5x becomes 12,5X.
            scrivi(QStringLiteral("12,5x"));
            EXPECT_EQ(f.txt[8]->text().toStdString(), QStringLiteral("12,5X").toStdString());
            EXPECT_EQ(f.txt[8]->maxLength(), 12);
            // This extra Down leaves field 8, so that both passes have moved past their last field
            // when the wrap is checked.
            tasto(f, Qt::Key_Down);
        }
        EXPECT_EQ(fuoco(f), voce(1)) << "Down past the last field wraps";
        EXPECT_EQ(f.txt[1]->maxLength(), 16);
        EXPECT_EQ(f.txt[2]->maxLength(), 16);
        f.unload();
    }
}

TEST_F(PopupTestataQt, GroupageMovesOverItsLinesAndEnterOnTheLastGoesToConferma) {
    ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva) VALUES (7, 'SPEDIZIONI SRL', 'SPEDIZIONI', "
              "'12345678903')");
    // The text matches the client's CliAcronimo and not its CliRagsoc, SPEDIZIONI SRL, so only a
    // search by acronym can find the row.
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("SPEDIZIONI");
    GesCoint8 f(nullptr);
    apri(f);
    ASSERT_EQ(fuoco(f), voce(1));
    tasto(f, Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(2)) << "no identifier is no error";
    // The consignor found by its acronym: its lines filled, on to CONFERMA.
    tasto(f, Qt::Key_Return);
    EXPECT_EQ(fuoco(f), "CmdCoin(0)");
    // Field 1 was left empty a moment ago, so this number can only come from the client found
    // through field 2.
    EXPECT_EQ(f.txt[1]->text().toStdString(), "12345678903");
    f.txt[3]->setFocus();
    QApplication::processEvents();
    scrivi(QStringLiteral("via po"));
    EXPECT_EQ(f.txt[3]->text().toStdString(), QStringLiteral("VIA PO").toStdString());
    tasto(f, Qt::Key_Return);
    EXPECT_EQ(fuoco(f), voce(4));
    tasto(f, Qt::Key_Up);
    EXPECT_EQ(fuoco(f), voce(3));
    // Three steps from field 3 pass over 4 and 5 and stop on 6, the last line.
    tasto(f, Qt::Key_Down);
    tasto(f, Qt::Key_Down);
    tasto(f, Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(6));
    tasto(f, Qt::Key_Return);
    EXPECT_EQ(fuoco(f), "CmdCoin(0)") << "Enter on the last line goes on to CONFERMA";
    f.txt[6]->setFocus();
    QApplication::processEvents();
    // Exactly 35 letters are enough to move on: the step comes with the letter that fills the
    // line, not with a 36th one. It also differs from Enter on the same line, which goes to the
    // button.
    scrivi(QString(35, QLatin1Char('b')));
    EXPECT_EQ(f.txt[6]->text().toStdString(), QString(35, QLatin1Char('B')).toStdString());
    EXPECT_EQ(fuoco(f), voce(1)) << "the last line filled up moves on as Down does, wrapping";
    EXPECT_EQ(f.txt[1]->maxLength(), 16);
    f.unload();
}

TEST_F(PopupTestataQt, SimplifiedProcedureTakesDigitsInTheNumbersAndMovesBetweenItsFields) {
    ditta.sql("INSERT INTO TabellaSerieSemplificata (SspCodice, SspDescrizione) VALUES ('AB', 'PRIMO REGISTRO')");
    stato::modello.RecTestata.BolSeriePS = QString();
    // With zero here field 1 takes no focus, so the ring of fields runs from 2 to 6 and Up from 2
    // lands on 6.
    stato::modello.RecTestata.BolPreavviso = 0;
    GesPS f;
    apri(f);
    ASSERT_EQ(fuoco(f), voce(2)) << "no advance notice: the register first";
    scrivi(QStringLiteral("ab"));
    EXPECT_EQ(f.txt[2]->text().toStdString(), QStringLiteral("AB").toStdString());
    tasto(f, Qt::Key_Return);
    EXPECT_EQ(fuoco(f), voce(3));
    // The letter and the comma are dropped as they are typed, leaving 123, while the register
    // above accepts letters.
    scrivi(QStringLiteral("1a2,3"));
    EXPECT_EQ(f.txt[3]->text().toStdString(), QStringLiteral("123").toStdString());
    tasto(f, Qt::Key_Up);
    EXPECT_EQ(fuoco(f), voce(2));
    tasto(f, Qt::Key_Up);
    EXPECT_EQ(fuoco(f), voce(6)) << "Up wraps past the advance notice, which takes no focus";
    tasto(f, Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(2));
    tasto(f, Qt::Key_Down);
    tasto(f, Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(4));
    // Three keys but two digits: the refused x does not count towards the width of 2, so it is the
    // digit 2 that fills the day and moves the focus.
    scrivi(QStringLiteral("1x2"));
    EXPECT_EQ(f.txt[4]->text().toStdString(), QStringLiteral("12").toStdString());
    EXPECT_EQ(fuoco(f), voce(5)) << "a day filled up goes on to the month";
    scrivi(QStringLiteral("05"));
    EXPECT_EQ(fuoco(f), voce(6));
    // Two digits do not fill a year of width 4, so the focus stays on field 6 and Enter is needed
    // to leave it.
    scrivi(QStringLiteral("20"));
    tasto(f, Qt::Key_Return);
    EXPECT_EQ(fuoco(f), voce(2)) << "Enter on the year goes on in the tab order, back to the register";
    // Down first moves to field 3, otherwise Home would have nowhere to come back from.
    tasto(f, Qt::Key_Down);
    tasto(f, Qt::Key_Home);
    EXPECT_EQ(fuoco(f), voce(2));
    // The leading 0 is a filler that lines the array up with the field numbers, which start at 1:
    // field 3 is checked against 6.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.txt[size_t(i)]->maxLength(), (std::array{0, 6, 10, 6, 2, 2, 4})[size_t(i)]) << i;
    f.unload();
}

}  // namespace
