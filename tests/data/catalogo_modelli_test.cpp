// The catalogue row: one list of columns for the read and the write.
#include "data/catalogo_modelli.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>

using vk::test::CompanyFixture;

// Every member goes to its own column and comes back from it; DicDay, which
// the suite's other programs keep, is read but never written.
TEST(RigaModello, EachMemberRoundTripsThroughItsOwnColumn) {
    CompanyFixture ditta;
    // The row has to exist first because the write below edits it in place. Its DicDay is LUN,
    // while the record to be written carries MAR, so a write that touched DicDay would show.
    ditta.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicDay) VALUES ('I', 'AB', 'LUN')");
    TipoRigaModello scritta;
    scritta.DicImEx = "I";
    scritta.DicCodice = "AB";
    scritta.DicNome = "NOME";
    scritta.DicBolla = 12;
    scritta.DicDistinta = 34;
    scritta.DicAutorizzazione = "AUT";
    scritta.DicSerieSemplificata = "SERIE";
    scritta.DicUtenteDes = "UTENTE";
    scritta.DicUtenteCod = 56;
    scritta.DicAWB = "S";
    scritta.DicDay = "MAR";
    scritta.CmpTesta = "T";
    scritta.CmpCorpo = "C";
    scritta.CmpPiede = "P";
    {
        // The table holds one row, so edit works on it without a search. The recordset ends with
        // this block, before the reads begin.
        auto rs = stato::archivi.DbModelli.openTable("TabellaModelli");
        rs->edit();
        ScriviRigaModello(*rs, scritta);
        rs->update();
    }
    // Plain SQL reads the columns without LeggiRigaModello, so two members swapped alike in the
    // write and the read are still caught. One NULL column would make the whole joined text NULL.
    auto rs = stato::archivi.DbModelli.openSnapshot(
        "SELECT DicNome || '|' || DicBolla || '|' || DicDistinta || '|' || DicAutorizzazione || '|' || "
        "DicSerieSemplificata || '|' || DicUtenteDes || '|' || DicUtenteCod || '|' || DicAWB || '|' || DicDay || "
        "'|' || CmpTesta || '|' || CmpCorpo || '|' || CmpPiede AS r FROM TabellaModelli");
    EXPECT_EQ(rs->field("r").toString(), "NOME|12.0|34.0|AUT|SERIE|UTENTE|56|S|LUN|T|C|P");

    const TipoRigaModello letta = LeggiRigaModello(*stato::archivi.DbModelli.openSnapshot("SELECT * FROM TabellaModelli"));
    // The write left DicDay alone, so the expected record takes the stored LUN before the
    // comparison.
    scritta.DicDay = "LUN";
    // Both records become lists in the same member order, so one comparison covers every member.
    const auto campi = [](const TipoRigaModello& r) {
        return QStringList{r.DicImEx, r.DicCodice, r.DicNome, QString::number(r.DicBolla), QString::number(r.DicDistinta),
                           r.DicAutorizzazione, r.DicSerieSemplificata, r.DicUtenteDes, QString::number(r.DicUtenteCod),
                           r.DicAWB, r.DicDay, r.CmpTesta, r.CmpCorpo, r.CmpPiede};
    };
    EXPECT_EQ(campi(letta), campi(scritta));
}
