/*
 * Checks a table that ties numbered form fields to the members of a record, in both directions.
 * tabella() builds the ties over the one global scheda through accessors that return references,
 * so whatever is stored through the table can be read straight from the record. The tests set the
 * record afresh before using it, then either ask for the shown text or store typed text and look
 * at the members.
 */
#include "common/field_table.h"

#include "common/date_serial.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vk::fields;

namespace {

// A record of one kind of each member.
struct Scheda {
    // Two blanks before and three after make right-trimmed, trimmed and as-stored texts all
    // differ.
    QString nome = QStringLiteral("  ROSSI   ");
    QString codice = QStringLiteral("ABCDEF");
    double importo = 0;
    double scadenza = 0;
};
Scheda scheda;

// Fields 1 to 3 tie the same member under different rules. Field 4 covers two characters from
// offset 2, the "CD" of "ABCDEF", and fields 6 to 8 are the day, month and year of one date.
FieldTable tabella() {
    return {
        Field(1, "1", text([]() -> auto& { return scheda.nome; }), 10),
        Field(2, "1", text([]() -> auto& { return scheda.nome; }), 10).trimmed(),
        Field(3, "1", text([]() -> auto& { return scheda.nome; }), 10).show(Shown::AsStored).save(Saved::AsTyped),
        Field(4, "2", textPart([]() -> auto& { return scheda.codice; }, 2, 2), 2),
        Field(5, "3", number([]() -> auto& { return scheda.importo; }), 9, KeyClass::Decimal).show(NumberShown::TwoDecimals),
        Field(6, "4", datePart([]() -> auto& { return scheda.scadenza; }, 0), 2, KeyClass::Digits),
        Field(7, "4", datePart([]() -> auto& { return scheda.scadenza; }, 1), 2, KeyClass::Digits),
        Field(8, "4", datePart([]() -> auto& { return scheda.scadenza; }, 2), 2, KeyClass::Digits),
        Field(9, "5", {}, 3),
    };
}

}  // namespace

TEST(FieldTable, ShowRulesGiveTheTextOfEachKindOfMember) {
    scheda = Scheda{};
    scheda.importo = 12.5;
    scheda.scadenza = SerialeDaData(QDate(2012, 3, 5));
    const FieldTable t = tabella();
    std::map<int, QString> testi;
    showAll(t, [&](int n, const QString& s) { testi[n] = s; });
    EXPECT_EQ(testi[1], "  ROSSI");
    EXPECT_EQ(testi[2], "ROSSI");
    EXPECT_EQ(testi[3], "  ROSSI   ");
    EXPECT_EQ(testi[4], "CD");
    EXPECT_EQ(testi[5], "12,50");
    EXPECT_EQ(testi[6] + testi[7] + testi[8], "050312");
    EXPECT_EQ(testi.count(9), 0u);  // bound to nothing: not touched

    // No date and no amount show as empty fields.
    scheda.importo = 0;
    scheda.scadenza = 0;
    EXPECT_EQ(shownText(*findField(t, 5)), "");
    EXPECT_EQ(shownText(*findField(t, 6)), "");
}

TEST(FieldTable, SaveRulesWriteTheFieldsBack) {
    // A partial member keeps its length: "X" stored in field 4 is padded to two characters, so
    // "ABCDEF" becomes "ABX EF".
    struct Caso {
        const char* nome;
        int campo;
        QString testo;
        std::function<QString()> letto;
        QString atteso;
    } const casi[] = {
        {"right-trimmed", 1, "  BIANCHI  ", [] { return scheda.nome; }, "  BIANCHI"},
        {"trimmed", 2, "  BIANCHI  ", [] { return scheda.nome; }, "BIANCHI"},
        {"as typed", 3, "  BIANCHI  ", [] { return scheda.nome; }, "  BIANCHI  "},
        {"part of a member", 4, "X", [] { return scheda.codice; }, "ABX EF"},
        {"number in the user's notation", 5, "1234,5", [] { return QString::number(scheda.importo); }, "1234.5"},
        {"blank number", 5, " ", [] { return QString::number(scheda.importo); }, "0"},
    };
    const FieldTable t = tabella();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        scheda = Scheda{};
        // Not zero, so the blank number case proves that 0 is written.
        scheda.importo = 7;
        store(*findField(t, c.campo), c.testo);
        EXPECT_EQ(c.letto(), c.atteso);
    }
}

TEST(FieldTable, ThreeDateFieldsMakeOneDateOrNone) {
    struct Caso {
        QString g, m, a;
        QDate attesa;  // invalid: no date (0)
    } const casi[] = {
        {"05", "03", "12", QDate(2012, 3, 5)},
        {"5", "3", "95", QDate(1995, 3, 5)},
        {"31", "02", "12", QDate()},
        {"", "", "", QDate()},
        {"05", "", "12", QDate()},
    };
    const FieldTable t = tabella();
    for (const Caso& c : casi) {
        SCOPED_TRACE((c.g + "/" + c.m + "/" + c.a).toStdString());
        scheda = Scheda{};
        // An old date that must not survive: an incomplete or impossible one, such as 31/02/12,
        // has to store 0.
        scheda.scadenza = 999;
        std::map<int, QString> campi{{1, "N"}, {2, "N"}, {3, "N"}, {4, "CD"}, {5, "1"}, {6, c.g}, {7, c.m}, {8, c.a}};
        storeAll(t, [&](int n) { return campi[n]; });
        EXPECT_EQ(scheda.scadenza, c.attesa.isValid() ? SerialeDaData(c.attesa) : 0.0);
    }
}
