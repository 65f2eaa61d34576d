#include "forms/dialogs/chkcnt.h"
#include "common/stato.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

TEST(ContainerCheck, ResultCodes) {
    const struct {
        const char* sigla;
        int esito;
    } casi[] = {
        {"CSQU3054383", 0},   // the standard's own example
        {"CSQU3054384", 13},  // wrong check digit: 3 is right
        {"CSQU0000070", 0},   // sum modulo 11 is 10, which counts as 0
        {"csqu3054383", 1},   // small letters
        {"CSQ43054383", 1},
        {"CSQU30A4383", 2},   // a letter among the serial digits
        {"CSQU305438A", 3},   // a letter as check character
        {"CSQU3054383 ", 3},  // eleven characters and a blank: the blank is the check character
        {"CSQU305438", 4},    // ten characters
        {"", 4},
        {"  CSQU3054383", 2},  // positions count from the text as given
        {"CSQU30 4382", 0},    // a blank inside the serial passes the number test and counts as 0
    };
    for (const auto& c : casi) EXPECT_EQ(VerificaSiglaContainer(QString::fromLatin1(c.sigla)), c.esito) << c.sigla;
    // A character that passes the number test counts as the digit 0.
    EXPECT_EQ(VerificaSiglaContainer("CSQU 054383"), VerificaSiglaContainer("CSQU0054383"));
}

TEST(ContainerCheck, CtrlKChecksAndOffersTheRightDigit) {
    const struct {
        const char* sigla;
        const char* messaggio;
        const char* titolo;
        int icona;
        int risposta;
        const char* risultato;
    } casi[] = {
        {"CSQU3054383", "SIGLA CONTAINER CORRETTA", "SIGLA OK", vk::vbInformation, vk::vbOK, ""},
        {"csqu3054383", "SIGLA COMPAGNIA NON ALFABETICA", "SIGLA ERRATA", vk::vbCritical, vk::vbOK, ""},
        {"CSQU30A4383", "NUMERO CONTAINER FORMALMENTE ERRATO", "SIGLA ERRATA", vk::vbCritical, vk::vbOK, ""},
        {"CSQU305438A", "CIN CONTAINER NON NUMERICO", "SIGLA ERRATA", vk::vbCritical, vk::vbOK, ""},
        {"CSQU30543", "SIGLA CONTAINER FORMALMENTE ERRATA", "SIGLA ERRATA", vk::vbCritical, vk::vbOK, ""},
        {"CSQU3054384", "CIN CONTAINER ERRATO (3)\nVuoi correggere automaticamente", "SIGLA ERRATA",
         vk::vbExclamation, vk::vbYes, "CSQU3054383"},
        {"CSQU3054384", "CIN CONTAINER ERRATO (3)", "SIGLA ERRATA", vk::vbExclamation, vk::vbNo, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sigla);
        CheckedOperator op;
        op.expectBox(c.messaggio, c.risposta, c.titolo);
        EXPECT_EQ(GestisciTastiContainer(c.sigla, vbKeyK, vbCtrlMask), c.risultato);
        ASSERT_EQ(op.boxes().size(), 1u);
        EXPECT_EQ(op.boxes()[0].icon, c.icona);
        EXPECT_EQ(stato::messaggi.RispostaMsg, c.risposta);
    }
    CheckedOperator op;  // any other key: no box, field unchanged
    EXPECT_EQ(GestisciTastiContainer("CSQU3054384", vbKeyK, 0), "");
    EXPECT_EQ(GestisciTastiContainer("CSQU3054384", vbKeyL, vbCtrlMask), "");
    EXPECT_EQ(GestisciTastiContainer("CSQU3054384", vbKeyF2, vbCtrlMask), "");
}

TEST(ContainerCheck, CtrlSLooksTheOwnerCodeUp) {
    vk::test::CompanyFixture ditta;
    ditta.sql("INSERT INTO SIGLECNT (CODICE, Descrizione) VALUES ('CSQU', 'COSCO'), ('MSCU', 'MSC')");
    stato::ricerca.RicercaDaF4 = false;
    {
        CheckedOperator op;
        op.onShow("GesTab", [](FormDriver& d) {
            EXPECT_EQ(d.form().caption(), "(PRANEL)            RICERCA TABELLA:  SIGLECNT");
            EXPECT_EQ(d.get<TextBox>("CodTab").text(), "XXXU");
            d.press(vbKeyEnd).press(vbKeyBack).press(vbKeyBack).press(vbKeyBack).press(vbKeyBack).type("M");
            d.click("cmdRt", 0);
        });
        EXPECT_EQ(GestisciTastiContainer("XXXU3054383", vbKeyS, vbCtrlMask | vbShiftMask), "MSCU3054383");
    }
    {
        CheckedOperator op;
        op.onShow("GesTab", [](FormDriver& d) { d.click("cmdRt", 2); });
        EXPECT_EQ(GestisciTastiContainer("CSQU3054383", vbKeyS, vbCtrlMask), "");
    }
}
