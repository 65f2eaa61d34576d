/*
 * Pure functions on strings: each takes a mask or a wording and returns a new value, so nothing
 * changes until the caller stores the result. The focus, blank-code and tariff rules only choose
 * the marks; SegnaMascheraCorpo alone writes them, which keeps the blank-mask and length guards in
 * one place.
 */
#include "editor/articles/fimcorpo_regole.h"

#include "editor/articles/campi_corpo.h"

namespace {

using CC = CampoCorpo;

bool codiceRigaTributo(int campo) { return CC::come(campo, CC::Tributo); }

// Rows of box 47 beyond those the model's mask already marks as used.
bool rigaNuova(int campo, int righeAttive) {
    return codiceRigaTributo(campo) && campo >= CC::inRiga(CC::Tributo, righeAttive);
}

}  // namespace

QString SegnaMascheraCorpo(const QString& maschera, int campo, const QString& segni) {
    if (maschera.trimmed().isEmpty() || campo < 1) return maschera;
    QString m = maschera;
    for (int i = 0; i < segni.size(); ++i) {
        const int indice = campo - 1 + i;
        // Marks past the end are dropped, so the mask keeps its length: "TTTTT" from field 93 on a
        // mask of 94 characters writes only two.
        if (indice < m.size()) m[indice] = segni.at(i);
    }
    return m;
}

QString MascheraAlFuoco(const QString& maschera, int campo, int righeAttive) {
    if (CC::diMoneta(campo)) return SegnaMascheraCorpo(maschera, campo, QStringLiteral("TT"));
    if (rigaNuova(campo, righeAttive)) return SegnaMascheraCorpo(maschera, campo, QStringLiteral("TTTTT"));
    return maschera;
}

QString MascheraCodiceVuoto(const QString& maschera, int campo, int righeAttive) {
    if (rigaNuova(campo, righeAttive)) return SegnaMascheraCorpo(maschera, campo, QStringLiteral("....."));
    return maschera;
}

// The comparison is by text, not by number: "0" sorts before "00" and means none, while "01" is a
// unit.
bool SenzaUnitaSupplementare(const QString& unitaSupplementare) { return unitaSupplementare <= QLatin1String("00"); }

QString MascheraUnitaSupplementari(const QString& maschera, const QString& unitaSupplementare) {
    return SegnaMascheraCorpo(maschera, CC::SecondaUnita,
                              SenzaUnitaSupplementare(unitaSupplementare) ? QStringLiteral(" ") : QStringLiteral("T"));
}

std::array<std::optional<QString>, 3> DicituraRiquadro2(const QString& dicitura) {
    std::array<std::optional<QString>, 3> righe;
    const QString parti[3] = {dicitura.mid(0, 35), dicitura.mid(35, 35), dicitura.mid(70)};
    for (size_t i = 0; i < 3; ++i)
        if (!parti[i].trimmed().isEmpty()) righe[i] = parti[i].trimmed();
    return righe;
}
