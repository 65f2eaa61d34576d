// The previous entry and previous regime pop-up: the joined texts, and the
// pop-up driven by the scripted operator.
#include "data/stato_dati.h"
#include "editor/articles/gesprall.h"
#include "platform/core/message_box.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

TEST(PreviousEntryText, SplitAndJoin) {
    struct Caso {
        const char* testo;
        std::array<const char*, 7> parti;
    };
    const Caso casi[] = {
        {"IM-123456A-010326-01-X-7300", {"IM", "123456", "A", "010326", "01", "X", "7300"}},
        {"IM-1234", {"IM", "1234", "", "", "", "", ""}},
        {"IM-12--01", {"IM", "12", "", "", "01", "", ""}},
        {"MRN-26IT0000000000001", {"MRN", "26IT0000000000001", "", "", "", "", ""}},
    };
    for (const Caso& c : casi) {
        const auto parti = ScomponiRiferimento(QString::fromUtf8(c.testo));
        for (size_t k = 0; k < 7; ++k) EXPECT_EQ(parti[k], QString::fromUtf8(c.parti[k])) << c.testo << " part " << k + 1;
        EXPECT_EQ(UnisciRiferimento(parti), QString::fromUtf8(c.testo));
    }
    QStringList resto;
    ScomponiRiferimento("A-1-2-3-4-5-6-7", &resto);
    EXPECT_EQ(resto, (QStringList{"6", "7"}));
}

TEST(PreviousEntryText, DatePart) {
    for (const char* buona : {"", "000000", "010326", "290224"}) EXPECT_TRUE(DataParteValida(buona)) << buona;
    for (const char* cattiva : {"320126", "011326", "310226", "0101"}) EXPECT_FALSE(DataParteValida(cattiva)) << cattiva;
}

TEST(PreviousEntryPopup, OpensOnTheRowAndConfermaJoinsBack) {
    CheckedOperator op;
    stato::modello.PrecedenteAllibramento = "IM-1234-010326";
    stato::modello.RegimePrecedente = "";
    op.onShow("GesPrAll", [&op](FormDriver& d) {
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(8)"));
        EXPECT_EQ(d.get<TextBox>("Txt", 2).text(), QStringLiteral("1234"));
        EXPECT_EQ(d.get<TextBox>("Txt", 4).text(), QStringLiteral("010326"));
        // A refused date answered No returns to it (six digits fill it and move on).
        op.expectBox("DATA REGIME PRECEDENTE ERRATA", vk::vbNo, "VORKAN - ERRORE (11)");
        d.focus("Txt", 11).type("310226");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(11)"));
        d.type("280226");
        // Row 2 without its series asks; No goes back to field 8.
        op.expectBox("Regime Precedente incongruente: Confermi", vk::vbNo, "REGIME PREC. ERRATO");
        d.click("CONFERMA");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(8)"));
        d.type("EX").focus("Txt", 9).type("77");
        d.click("CONFERMA");
    });
    MostraGesPrAll(nullptr, 28);
    EXPECT_EQ(stato::modello.PrecedenteAllibramento, QStringLiteral("IM-1234-010326"));
    EXPECT_EQ(stato::modello.RegimePrecedente, QStringLiteral("EX-77-280226"));

    // MRN: field 2 takes the reference number, fields 3 to 7 go; USCITA keeps the texts.
    op.onShow("GesPrAll", [](FormDriver& d) {
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(1)"));
        d.type("MRN").press(vbKeyReturn);
        EXPECT_FALSE(d.get<TextBox>("Txt", 3).visible());
        EXPECT_EQ(d.get<TextBox>("Txt", 2).maxLength(), 18);
        d.type("26ITABC").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(8)"));
        d.click("USCITA");
    });
    MostraGesPrAll(nullptr, 27);
    EXPECT_EQ(stato::modello.PrecedenteAllibramento, QStringLiteral("IM-1234-010326"));
}

// The customs offices' table would not open: Annulla on its box is no wrong
// section to force; the section typed is kept and joined back.
TEST(PreviousEntryPopup, AnnullaOnTheOfficesTableThatWouldNotOpenKeepsTheSection) {
    vk::test::CompanyFixture ditta;
    ditta.sql("ALTER TABLE DOGANE RENAME TO DOGANE_ALTROVE");
    CheckedOperator op;
    stato::modello.PrecedenteAllibramento = "IM-1234-010326";
    stato::modello.RegimePrecedente = "";
    op.onShow("GesPrAll", [&op](FormDriver& d) {
        op.expectBox("", vk::vbCancel, "ERRORE IN APERTURA TABELLA DOGANE");
        d.focus("Txt", 7).type("261101");  // six digits fill it and move on
        EXPECT_EQ(d.focusedName(), QStringLiteral("Txt(8)"));
        d.click("CONFERMA");
    });
    MostraGesPrAll(nullptr, 28);
    EXPECT_TRUE(stato::modello.PrecedenteAllibramento.endsWith("-261101")) << stato::modello.PrecedenteAllibramento.toStdString();
}
