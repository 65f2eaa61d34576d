#pragma once
// The freight percentage of a pair of airports, kept once per pair in the
// shared table Percentuali of the customs reference database: the two codes
// in text order, whatever the direction of travel.
#include "common/errore_dati.h"

#include <QString>
#include <vector>

// The pair's codes in the order of the table's key, each as AEROPORTI keeps
// a place's code (trimmed, in upper case): the smaller first, comparing the
// texts character by character.
void OrdinaAeroporti(const QString& a, const QString& b, QString& primo, QString& secondo);

// The stored percentage of the pair; -1 when either code is blank or the
// pair has no row. A table that cannot be read (another program holding the
// file) also gives -1, and `errore` tells it, as a table that would not open:
// that -1 is no answer about the pair, never to be taken for "no row".
double LeggiPercentualeAeroporti(const QString& a, const QString& b, ErroreDati& errore);

// Stores the percentage of the pair, changing its row or adding one. Returns
// 0, or the error number of the failure with its text in *errore.
int SalvaPercentualeAeroporti(const QString& a, const QString& b, double percento, QString* errore = nullptr);

// One pair of a place as the ports form lists it: the other place's code,
// its name (one blank when AEROPORTI does not hold it) and the percentage.
struct CoppiaAeroporto {
    QString altro;
    QString descrizione;
    double percento = 0;
};

// The pairs of a place, in the order of their first code; the codes are
// compared as the places are kept, whatever blank or lower case a stored
// row holds. Throws the
// database error when the tables cannot be read.
std::vector<CoppiaAeroporto> CoppieAeroporto(const QString& codice);
