#pragma once
// The offices that the footer proposes for box 51's first office of transit
// and box 53's office of destination: the values that the exit-office table
// UFFICIUSCITA holds for these boxes, beginning with what the operator typed.
#include <QString>
#include <QStringList>
#include <vector>

struct UfficioProposto {
    QString codice;  // CODICE of the exit office
    QString valore;  // PASSAGGIO1 or DESTINAZIONE
};

// The prefix of a typed text: trimmed, and up to its first blank included
// when it has one ("MILANO CENTRO" gives "MILANO ").
QString PrefissoUfficio(const QString& battuto);

// At most `massimo` rows of UFFICIUSCITA whose column for the footer field
// (18: PASSAGGIO1, 27: DESTINAZIONE) lies from the prefix up to the prefix
// followed by "zzz", in ascending order of that column. The prefix goes to
// the database as a value. A failing query throws DbError.
std::vector<UfficioProposto> UfficiPiede(int campo, const QString& prefisso, int massimo = 100);

// The list of distinct values of the rows, in their order, and the entry to
// preselect: the one whose row has the header's box-29 office code (trimmed
// comparison), 0 when none.
struct ElencoUffici {
    QStringList voci;
    int preselezione = 0;
};
ElencoUffici ElencaUffici(const std::vector<UfficioProposto>& righe, const QString& ufficio29);
