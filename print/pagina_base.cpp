/*
 * Composes the first page of a declaration, from the header record, the footer record and article
 * 1, as a list of text lines. ComponiPaginaBase first turns dates and numbers into their printed
 * forms, then pushes the lines from top to bottom: header boxes, the article block, box 47 beside
 * the boxes to its right, and the closing boxes. Fields are placed by column through Colonne,
 * while height depends on push order alone, so the empty lines are part of the layout. The records
 * arrive by value, so the changes made for printing stay out of the caller's copies.
 */
#include "print/pagina_base.h"

#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "print/data_stampa.h"

#include <cmath>

namespace {

// A line built by placing texts at their columns (from 1).
class Colonne {
public:
    // Pads up to the column, then drops whatever already stood from there on before adding the
    // text. Calls must therefore go from left to right: a(1, "ABCDE").a(4, "X") gives "ABCX". An
    // overlong field is cut by the next one placed, but the last field of a line is not cut here.
    Colonne& a(int colonna, const QString& testo) {
        if (testo_.size() < colonna - 1) testo_ += QString(colonna - 1 - testo_.size(), QLatin1Char(' '));
        testo_ = testo_.left(colonna - 1) + testo;
        return *this;
    }
    QString testo() const { return testo_; }

private:
    QString testo_;
};

RigaPagina Riga(const Colonne& c, int margine) {
    RigaPagina r{c.testo()};
    r.margine = margine;
    return r;
}

}  // namespace

// Hands out the two dates in order, one to each line that has a placeholder: the first gets
// dataPS, the second dataAccettazione, the third a blank. When dataPS is blank the first such line
// gets the acceptance date and later ones a blank.
std::array<QString, 3> RigheRiquadro9(const std::array<QString, 3>& righe, const QString& dataPS,
                                      const QString& dataAccettazione) {
    std::array<QString, 3> out;
    QString ps = dataPS;
    QString acc = dataAccettazione;
    for (int i = 0; i < 3; ++i) {
        const bool segnaposto = righe[i].contains(QLatin1String("??"));
        // A line without a placeholder uses up no date; the call only clears an empty date pattern
        // in it.
        if (!segnaposto) {
            out[i] = RiempiData(righe[i], QStringLiteral(" "));
            continue;
        }
        // A reference, so that blanking it below marks the chosen date itself as spent and the
        // next line moves on to the other.
        QString& data = ps.trimmed().isEmpty() ? acc : ps;
        out[i] = RiempiData(righe[i], data.trimmed().isEmpty() ? QStringLiteral(" ") : data);
        data = QStringLiteral(" ");
    }
    return out;
}

// The second account appears only when it differs from the first: "1234" and "5678" give
// "1234-5678", "1234" twice gives "1234". The width of 17 fills columns 38 to 54, up to box 49 at
// column 55.
QString TestoRiquadro48(const QString& contoG, const QString& contoF) {
    const QString f = contoF == contoG ? QString(contoF.size(), QLatin1Char(' ')) : contoF;
    const QString t = contoG + (f.trimmed().isEmpty() ? QStringLiteral(" ") : QLatin1Char('-') + f);
    return TestoFisso(TogliSpaziDestra(t), 17);
}

// The warehouse code is split after its third character and the due date follows without
// separators: "S", "ABCD" and 5 March 2024 give "S-ABC-D-050324". Without a due date one blank
// ends the text; without a warehouse seven blanks follow dfs.
QString TestoRiquadro49(const QString& dfs, const QString& magazzino, double scadenza) {
    if (magazzino.trimmed().isEmpty()) return dfs + QString(7, QLatin1Char(' '));
    QString t = dfs + QLatin1Char('-') + magazzino.left(3) + QLatin1Char('-') + magazzino.mid(3, 1);
    if (scadenza > 0)
        t += QLatin1Char('-') + DataDaSeriale(scadenza).toString(QStringLiteral("ddMMyy"));
    else
        t += QLatin1Char(' ');
    return t;
}

PaginaStampa ComponiPaginaBase(TipoRecTestata t, TipoRecPiede p, ArticoloDaStampare a1, const ContestoArticolo& ca,
                               const ContestoBase& c) {
    const int m = 7 + c.margineExtra;
    const QString& dataAcc = c.TestoDataAccettazione;

    // Simplified procedure: its date, and the advance notice in box 28.
    QString dataPS = QStringLiteral(" ");
    // Outside this case dataPS stays blank, which makes box 9 start with the acceptance date. A
    // positive notice number replaces the third line of box 28.
    if (t.BolDFS == QLatin1String("S")) {
        dataPS = TestoDataStampa(t.BolDataPS);
        if (t.BolNumeroPS > 0)
            t.Bol28Descrizione[2] = QStringLiteral("PREAVVISO N. ") + QString::number(t.BolNumeroPS) + QStringLiteral(" del ") + dataPS;
    }
    // Print forms of the header's numbers.
    t.Bol03Casella1 = AllineaDestra(t.Bol03Casella1, 2);
    t.Bol03Casella2 = AllineaDestra(t.Bol03Casella2, 2);
    t.Bol04Distinta = NullNumero(t.Bol04Distinta.testo()) == 0 ? QString() : AllineaDestra(t.Bol04Distinta, 5);
    // Carries a missing number on as a null QVariant, so the formatting functions can tell it from
    // a zero.
    const auto valore = [](const std::optional<double>& numero) { return numero ? QVariant(*numero) : QVariant(); };
    const QString articoli = AllineaDestra(TestoNumeroSemplice(t.Bol05Articoli), 2);
    const QString colli = AllineaDestra(TestoNumeroSemplice(t.Bol06TotaleColli), 7);
    const QString elementiValore = AllineaDestra(TestoImporto(valore(t.ElementiValore), 0), 15);
    const QString importoFatturato = AllineaDestra(TestoImporto(valore(t.Bol22ImportoFatturato), 1), 13);
    // No exchange rate is printed when the invoice currency equals NazioneComunitaria; only the
    // currency side is trimmed for the comparison.
    const QString cambio = t.Bol22MonetaFatturato.trimmed() == ca.NazioneComunitaria
                               ? QString()
                               : AllineaDestra(TestoNumero(valore(t.Bol23Cambio), 1), 8);
    // The width of 23 from column 49 ends at column 71.
    auto A = [&](int i) { return TestoFisso(RiempiData(t.BolADescrizione[i], dataAcc), 23); };
    const std::array<QString, 3> box9 = RigheRiquadro9(
        {t.Bol09Descrizione[0], t.Bol09Descrizione[1], t.Bol09Descrizione[2]}, dataPS, dataAcc);

    PaginaStampa pg;
    auto L = [&](const Colonne& col) { pg.push_back(Riga(col, m)); };
    L(Colonne().a(1, t.BolNostre).a(66, t.BolSezioneDoganale));
    L(Colonne().a(49, A(0)));
    L(Colonne().a(18, t.Bol02SpeditorePiva).a(49, A(1)));
    L(Colonne().a(1, t.Bol02Speditore[0]).a(37, t.Bol01Formulario).a(41, t.Bol01Dichiarazione).a(43, t.Bol01Transito).a(49, A(2)));
    // With more than one article the total gross weight takes the place of the fourth line of box
    // A. A missing article count is treated as 0 and keeps that line.
    if (t.Bol05Articoli.value_or(0) > 1)
        L(Colonne().a(1, t.Bol02Speditore[1]).a(49, QStringLiteral("Tot. Lordo ")).a(60, VirgolaInPunto(TestoNumeroSemplice(t.BolTotaleLordo))));
    else
        L(Colonne().a(1, t.Bol02Speditore[1]).a(49, A(3)));
    L(Colonne().a(1, t.Bol02Speditore[2]).a(37, t.Bol03Casella1).a(40, t.Bol03Casella2).a(43, t.Bol04Distinta));
    L(Colonne().a(1, t.Bol02Speditore[3]));
    L(Colonne().a(1, t.Bol02Speditore[4]).a(38, articoli).a(43, colli).a(55, t.TestoRiquadro7));
    L(Colonne().a(18, t.Bol08DestinatarioPiva));
    L(Colonne().a(1, t.Bol08Destinatario[0]).a(37, TestoFisso(box9[0], 35)));
    L(Colonne().a(1, t.Bol08Destinatario[1]).a(37, TestoFisso(box9[1], 35)));
    L(Colonne().a(1, t.Bol08Destinatario[2]).a(37, TestoFisso(box9[2], 35)));
    L(Colonne().a(1, t.Bol08Destinatario[3]));
    L(Colonne().a(1, t.Bol08Destinatario[4]).a(37, t.Bol10PPrimaDestinazione).a(44, t.Bol11PTransazione).a(50, elementiValore).a(66, t.Bol13PAC));
    L(Colonne().a(18, t.Bol14DichiarantePiva));
    L(Colonne().a(1, QString::number(t.Bol14DichiaranteTRap)).a(3, t.Bol14Dichiarante1).a(37, t.Bol15PSpedizione).a(56, t.Bol15CasellaA)
          .a(61, t.Bol15CasellaB).a(65, t.Bol17CasellaA).a(70, t.Bol17CasellaB));
    L(Colonne().a(1, t.Bol14Dichiarante[0]));
    L(Colonne().a(1, t.Bol14Dichiarante[1]).a(37, t.Bol16POrigine).a(55, t.Bol17PDestinazione));
    L(Colonne());
    L(Colonne().a(1, t.Bol18MezzoPartenza).a(29, t.Bol18Nazione).a(34, t.Bol19Ctr).a(37, t.Bol20ResaCoDice).a(41, t.Bol20ResaLuogo).a(71, t.Bol20ResaStato));
    L(Colonne());
    // The two characters of Bol24Transazione go into separate cells, columns 64 and 66.
    L(Colonne().a(1, t.Bol21MezzoFrontiera).a(33, t.Bol21Nazione).a(37, t.Bol22MonetaFatturato).a(41, importoFatturato)
          .a(55, cambio).a(64, t.Bol24Transazione.testo().left(1)).a(66, t.Bol24Transazione.testo().mid(1, 1)));
    L(Colonne());
    L(Colonne().a(2, t.Bol25TrasportoFrontiera).a(11, t.Bol26TrasportoInterno).a(19, t.Bol27LuogoCarico).a(37, t.Bol28Descrizione[0]));
    L(Colonne().a(37, t.Bol28Descrizione[1]));
    L(Colonne().a(1, t.Bol29UfficioUscita).a(19, t.Bol30Localizzazione).a(37, t.Bol28Descrizione[2]));

    ContestoArticolo caPagina = ca;
    // The caller puts its extra margin in ContestoBase, not in the article context, so the page
    // margin is set on a copy here to line the article block up with the rest.
    caPagina.margine = m;
    for (RigaPagina& r : ComponiArticolo(a1.articolo, 1, caPagina)) pg.push_back(std::move(r));

    // Lower part: box 47 of article 1 beside boxes 48, 49 and B.
    const QStringList r47 = RigheRiquadro47(a1.tributi, kRigheRiquadro47Stampate);
    // The left part fills 36 columns after the margin; that offset is scaled by 1.7 for the
    // compressed text. With no extra margin m is 7, and 43 * 1.7 = 73.1 gives 73.
    const int colonnaCompressa = static_cast<int>(std::nearbyint((m + 36) * 1.7));
    // A box B text that starts with "~" is kept out of the normal text and goes to compressa with
    // its own column, while testoFile holds the whole line with a closing "~". Other texts are cut
    // to 35 characters beside the 36 of the left part.
    auto rigaB = [&](const QString& sinistra, const QString& b) {
        RigaPagina r{TestoFisso(sinistra, 36) + (b.startsWith(QLatin1Char('~')) ? QString() : b.left(35))};
        r.margine = m;
        if (b.startsWith(QLatin1Char('~'))) {
            r.compressa = b;
            r.testoFile = TestoFisso(sinistra, 36) + b + QLatin1Char('~');
            r.colonnaCompressa = colonnaCompressa;
        }
        pg.push_back(r);
    };
    L(Colonne());
    L(Colonne().a(1, r47[0]).a(38, TestoRiquadro48(t.BolContoDebitoG, t.BolContoDebitoF))
          .a(55, TestoRiquadro49(t.BolDFS, p.Bol49Magazzino, p.BolScadTI)));
    L(Colonne().a(1, r47[1]));
    // Rows 0 and 1 of box 47 are already out, so this takes rows 2 to 7 and needs at least eight
    // rows in r47.
    for (int i = 0; i < 6; ++i) rigaB(r47[2 + i], p.BolBDescrizione[i]);
    // Columns 23 and 35 are the ones the continuation sheets use for their totals, but here the
    // amount is printed without looking at the first tax row.
    rigaB(Colonne().a(23, ImportoUndici(a1.tributi.Bol47TotaleImp)).a(35, a1.tributi.Bol47TotalePag).testo(), p.BolBDescrizione[6]);
    L(Colonne().a(18, p.Bol50ObbligatoPiva));
    for (int i = 0; i < 3; ++i) L(Colonne().a(1, p.Bol50Descrizione[i]).a(49, p.BolCDescrizione[i]));
    L(Colonne().a(10, p.Bol50Rappresentante).a(49, p.BolCDescrizione[3]));
    L(Colonne().a(9, TestoFisso(RiempiData(p.Bol50Luogo, dataAcc), 38)).a(49, p.BolCDescrizione[4]));
    L(Colonne());
    Colonne uffici;
    // The six offices start at columns 1, 14, 27, 40, 53 and 66, so one longer than 13 characters
    // is cut by the next.
    for (int i = 0; i < 6; ++i) uffici.a(1 + 13 * i, p.Bol51Ufficio[i]);
    L(uffici);
    L(Colonne().a(1, p.Bol52Garanzia));
    L(Colonne().a(1, p.Bol52Garanzia2.vuoto() ? TestoFisso(QStringLiteral("/"), 43) : p.Bol52Garanzia2.testo())
          .a(46, p.Bol52GaranziaCoDice).a(49, p.Bol53UfficioDestinazione));
    L(Colonne().a(53, p.Bol54Luogo));
    // Box J stands four columns further left.
    const int mj = 3 + c.margineExtra;
    // Columns given to J count from a margin four smaller than that of L: the date at column 56
    // below falls where column 52 would in the lines above.
    auto J = [&](const Colonne& col) { pg.push_back(Riga(col, mj)); };
    J(Colonne().a(1, p.BolJriga[0]).a(56, c.TestoDataDichiarazione));
    J(Colonne().a(1, p.BolJriga[1]));
    for (int i = 0; i < 4; ++i) J(Colonne().a(1, p.BolJriga[2 + i]).a(51, p.Bol54Firma[i]));
    J(Colonne().a(1, p.BolJriga[6]).a(50, QStringLiteral(" ( %1)").arg(c.rifModello)));
    return pg;
}
