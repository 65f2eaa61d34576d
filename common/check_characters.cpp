#include "common/check_characters.h"

#include "common/fixed_width.h"
#include "common/stato.h"

#include <algorithm>

namespace {
// The published conversion tables of the fiscal code's check letter, two
// digits per position of kAlfabeto (A-Z, then 0-9 valued as A-J).
const QString kAlfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
const QString kValoriDispari =
    QStringLiteral("010005070913151719210204182011030608121416102225242301000507091315171921");
const QString kValoriPari =
    QStringLiteral("000102030405060708091011121314151617181920212223242500010203040506070809");

bool Cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
int ValoreCifra(QChar c) { return Cifra(c) ? c.unicode() - '0' : 0; }

// The one-digit weight at a 1-based index of a table; a missing or
// non-digit weight counts 0.
int Peso(const QString& tabella, int indice) {
    return indice >= 1 && indice <= tabella.size() ? ValoreCifra(tabella.at(indice - 1)) : 0;
}

int SommaCin(const QString& numero, const QString& pesi) {
    int somma = 0;
    for (int gruppo = 1; gruppo <= 3; ++gruppo) {
        for (int k = 1; k <= 3; ++k) {
            const int posizione = 3 * (gruppo - 1) + k;
            if (posizione > numero.size()) break;
            const int e = 10 - ValoreCifra(numero.at(posizione - 1));
            somma += Peso(pesi, 10 * (k - 1) + e);
        }
    }
    return somma;
}
}  // namespace

QString ControllaPivaCf(const QString& valore) {
    const QString t = TogliSpazi(valore);
    if (t.size() == 11) return ControllaPartitaIva(t);
    if (t.size() == 16) return ControllaCodiceFiscale(t);
    return QStringLiteral("!");
}

QString ControllaPartitaIva(const QString& valore) {
    const QString t = TogliSpazi(valore);
    // Eleven digits and nothing else: a sign, a separator or an exponent
    // would pass as a number but is no VAT number ("-0000000000" would
    // otherwise come out valid).
    if (t.size() != 11 || !std::all_of(t.begin(), t.end(), Cifra)) return QStringLiteral("!");
    int s = 0;
    for (int i = 0; i < 10; i += 2) s += ValoreCifra(t.at(i));
    for (int i = 1; i < 10; i += 2) {
        const int d = 2 * ValoreCifra(t.at(i));
        s += d < 10 ? d : d / 10 + d % 10;
    }
    const int c = (10 - s % 10) % 10;
    const QString atteso = QString::number(c);
    return t.at(10) == atteso.at(0) ? QString() : atteso;
}

QString ControllaCodiceFiscale(const QString& valore) {
    const QString t = TogliSpazi(valore);
    if (t.size() != 16) return QStringLiteral("!");
    static const QString forma = QStringLiteral("LLLLLL99L99L999L");  // L: anything but a digit
    for (int i = 0; i < 16; ++i) {
        if (Cifra(t.at(i)) != (forma.at(i) == QLatin1Char('9'))) return QStringLiteral("!");
    }
    int s = 0;
    for (int i = 0; i < 15; ++i) {
        const qsizetype p = kAlfabeto.indexOf(t.at(i), 0, Qt::CaseSensitive);
        if (p < 0) return QStringLiteral("!");
        const QString& tabella = i % 2 == 0 ? kValoriDispari : kValoriPari;  // position i + 1
        s += tabella.mid(2 * p, 2).toInt();
    }
    const QChar atteso(char16_t(u'A' + s % 26));
    return t.at(15) == atteso ? QString() : QString(atteso);
}

QString CarattereCin(const QString& numero, const QString& pesi1, const QString& pesi2, const QString& caratteri) {
    const int s1 = SommaCin(numero, pesi1) % 3;
    const int r = SommaCin(numero, pesi2) % 8 + 1;
    const int indice = 8 * s1 + r;
    return indice <= caratteri.size() ? caratteri.mid(indice - 1, 1) : QString();
}

void CalcolaCin() {
    auto& r = stato::ricerca;
    const auto& i = stato::impostazioni;
    r.NumeroCin = ZeriSinistra(r.NumeroCin, 8);
    r.CinCalcolato = CarattereCin(r.NumeroCin, i.PesiCin1, i.PesiCin2, i.CaratteriCin);
}
