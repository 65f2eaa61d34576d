/*
 * Lays out one article as rows of fixed columns for a pre-printed form. ComponiArticolo first
 * turns the numbers into padded text, then completes the box 44 lines, fills the dates and adds
 * the freight mention, all written back into the record, and only then builds the rows from it.
 * That order matters, because the rows read the record and not the working copies. RigaDescrizione
 * makes each row after the first, and a leading "~" in a description is what turns it into a
 * condensed one.
 */
#include "print/articolo_stampa.h"

#include "print/data_stampa.h"
#include "common/fixed_width.h"
#include "common/number_format.h"
#include "common/number_text.h"

#include <cmath>

namespace {

QString Blank(int n) {
    return QString(n, QLatin1Char(' '));
}

// One box-31 or box-44 line: normal when the description has no marker,
// otherwise the three forms of a condensed row. `destra` is what follows the
// description's columns; on a condensed row it follows the closing marker,
// after a blank unless the boxes there run on from the description.
RigaPagina RigaDescrizione(const QString& descrizione, int larghezza, const QString& destra, bool unito,
                           int margine, int colonnaCompressa) {
    RigaPagina r{TestoFisso(descrizione, larghezza) + destra};
    r.margine = margine;
    if (!descrizione.startsWith(QLatin1Char('~'))) return r;
    // The description's columns stay blank here, so that `destra` keeps its place while the
    // condensed text is printed over the gap.
    r.testo = Blank(larghezza) + destra;
    r.compressa = descrizione;
    // With "~ABC" and "X" to the right this gives "~ABC~ X", or "~ABC~X" when `unito` is set; with
    // nothing to the right it is "~ABC~". The second marker is where the raw file returns to
    // normal pitch.
    r.testoFile = descrizione + QLatin1Char('~') + (destra.isEmpty() ? QString() : (unito ? QString() : QStringLiteral(" ")) + destra);
    r.colonnaCompressa = colonnaCompressa;
    return r;
}

QString MenzioneNoli(const TipoRecArticolo& a, const ContestoArticolo& c) {
    const double fattura = a.RigheValore[0].Importo;
    const double extra = a.RigheValore[1].Importo;
    const double naz = a.RigheValore[2].Importo;
    const double cee = a.RigheValore[3].Importo;
    auto testo = [](double v) { return VirgolaInPunto(TestoNumeroSemplice(v)); };
    // The mention starts with "~" in either case, so its row is a condensed one. A "~" left alone
    // puts no condensed text on the printer object's page, as StampaRigaCompressa skips it.
    QString m = (extra == 0 && naz == 0 && cee == 0) ? QStringLiteral("~") : QStringLiteral("~Noli: ");
    if (extra > 0) m += QStringLiteral("EXT=") + testo(extra) + QStringLiteral("   ");
    if (cee > 0) m += QStringLiteral("CEE=") + testo(cee) + QStringLiteral("   ");
    if (naz > 0) m += QStringLiteral("NAZ=") + testo(naz) + QStringLiteral("   ");
    const QString moneta = a.RigheValore[0].Moneta.trimmed();
    // The goods value is added only when the article is one of several and its currency is not the
    // community code.
    if (fattura > 0 && moneta != c.NazioneComunitaria && c.numeroArticoli > 1)
        m += QStringLiteral("Val.Merce: ") + moneta + QLatin1Char(' ') + testo(fattura);
    // The limit counts the marker. At 17 characters per inch 73 characters take about the width of
    // the 43 description columns at 10 per inch.
    return m.left(73);
}

}  // namespace

PaginaStampa ComponiArticolo(TipoRecArticolo& a, int numero, const ContestoArticolo& c) {
    // Print form of the numbers.
    const QString numeroTesto = AllineaDestra(QString::number(numero), 3);
    // Keeps a missing number apart from a zero: the missing one goes on as an empty string.
    const auto perStampa = [](const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(QString()); };
    // The masses in their eleven columns (a blank one prints blank, 0 prints
    // "0"); the supplementary units in twelve, blank when there are none.
    const QString lordo = TestoFisso(AllineaDestra(TestoNumero(perStampa(a.Bol35Lordo), 1), 11), 11);
    const QString netto = TestoFisso(AllineaDestra(TestoNumero(perStampa(a.Bol38Netto), 1), 11), 11);
    const double unita = a.Bol41SecondaUnita.value_or(0.0);
    const QString secondaUnita = TestoFisso(unita == 0 ? QString() : AllineaDestra(TestoNumero(unita, 0), 11), 12);
    const QString prezzo = AllineaDestra(TestoNumero(perStampa(a.Bol42PrezzoArticolo), 1), 11);
    const QString aggiustamento = AllineaDestra(TestoImporto(perStampa(a.Bol45Aggiustamento), 1), 10);
    const QString valoreStatistico = AllineaDestra(TestoImporto(a.ValoreStatistico.value_or(0.0), 1), 13);

    // Box 44, line 5: the header's documents on article 1, and no stale request text.
    std::array<QString, 5> righe44 = {a.Bol44Descrizione1, a.Bol44Descrizione2, a.Bol44Descrizione3,
                                      a.Bol44Descrizione4, a.Bol44Descrizione5};
    const bool documenti = !SoloSpazi(c.BolDocCod);
    if (documenti && numero == 1) {
        righe44[4] = c.BolDocDes[0].trimmed() + QLatin1Char(' ') + c.BolDocDes[1].trimmed() + QLatin1Char(' ') +
                     c.BolDocDes[2].trimmed() + QLatin1Char(' ') + c.BolDocDes[3].trimmed();
    } else if (righe44[4].contains(QLatin1String("CHIEDE "))) {
        // Reached by later articles and also by article 1 when the header has no documents.
        righe44[4] = c.Testo44Chiede;
    }
    // Co-holders.
    QString cfpi;
    if (!SoloSpazi(c.BolCFPI1)) {
        // The second code counts only after a first one: "CF=A-B" with both, "CF=A" with one.
        cfpi = QStringLiteral("CF=") + c.BolCFPI1;
        if (!SoloSpazi(c.BolCFPI2)) cfpi += QLatin1Char('-') + c.BolCFPI2;
    }
    if (!cfpi.isEmpty() && numero == 1) {
        int posto = -1;
        for (int k = 0; k < 5 && posto < 0; ++k)
            if (SoloSpazi(righe44[k]) || righe44[k].startsWith(QLatin1String("CF="))) posto = k;
        if (posto < 0) posto = documenti ? 3 : 4;
        righe44[posto] = cfpi;
    } else {
        // For later articles, or without co-holders, a line with "CF=" anywhere in it is emptied
        // whole, other text included.
        for (QString& r : righe44)
            if (r.contains(QLatin1String("CF="))) r.clear();
    }
    // Back into the record before the dates are filled, since that step and the rows below read
    // the fields and not righe44.
    a.Bol44Descrizione1 = righe44[0];
    a.Bol44Descrizione2 = righe44[1];
    a.Bol44Descrizione3 = righe44[2];
    a.Bol44Descrizione4 = righe44[3];
    a.Bol44Descrizione5 = righe44[4];

    const QString origine =
        TogliSpaziDestra(a.Bol34POrigineA.testo()) == c.NazioneNazionale ? Blank(3) : a.Bol34POrigineA.testo();
    // Turns the margin from 10 to 17 characters per inch so that condensed text starts under the
    // same edge: 7 gives 11.9, hence 12.
    const int colonnaCompressa = static_cast<int>(std::nearbyint(c.margine * 1.7));

    // Date placeholders, then the freight mention of an empty last box-31 line.
    auto data = [&](auto& campo) {
        QString t = campo.testo();
        campo = RiempiData(t, c.TestoDataAccettazione);
    };
    data(a.Bol31Descrizione1);
    for (auto& d : a.Bol31Descrizione) data(d);
    data(a.Bol44Descrizione1);
    data(a.Bol44Descrizione2);
    data(a.Bol44Descrizione3);
    data(a.Bol44Descrizione4);
    data(a.Bol44Descrizione5);
    // Text already on this line stays, and a mention added here is not scanned for date
    // placeholders.
    if (a.Bol31Descrizione[6].vuoto()) a.Bol31Descrizione[6] = MenzioneNoli(a, c);

    const auto& d = a.Bol31Descrizione;
    PaginaStampa p;
    RigaPagina vuota{QString()};
    vuota.margine = c.margine;
    // Each entry is one line of the form, empty ones included; leaving one out would move all the
    // boxes below it up.
    p.push_back(vuota);
    auto riga = [&](const QString& descr, int larghezza, const QString& destra, bool unito, int) {
        p.push_back(RigaDescrizione(descr, larghezza, destra, unito, c.margine, colonnaCompressa));
    };
    const QString taric = a.Bol33Taric8.testo();
    // Four columns narrower than the rows below, because the article number follows at once. A
    // ten-character code is split in two: "1234567890" prints as "12345678 90".
    riga(a.Bol31Descrizione1, 39,
         numeroTesto + Blank(3) + taric.left(8) + QLatin1Char(' ') + taric.right(2) + QLatin1Char(' ') +
             a.Bol33Addizionale1.testo() + QLatin1Char(' ') + a.Bol33Addizionale2.testo(),
         false, 40);
    riga(d[0], 43, QString(), false, 44);
    riga(d[1], 43,
         Blank(3) + origine + Blank(2) + a.Bol34POrigineB.testo() + QLatin1Char(' ') + lordo + Blank(2) +
             a.Bol36.testo(),
         false, 44);
    riga(d[2], 43, QString(), false, 44);
    riga(d[3], 43,
         Blank(2) + a.Bol37Regime.testo() + Blank(2) + a.Bol37RegimeSpeciale.testo() + Blank(2) + netto +
             QLatin1Char(' ') + a.Bol39Contingenti.testo(),
         false, 44);
    riga(d[4], 43, QString(), false, 44);
    riga(d[5], 43, Blank(2) + a.Bol40PrecAllibramento.testo(), false, 44);
    riga(d[6], 43, QString(), false, 44);
    // Box 44 shares its rows with the figures on the right: 43 columns and 2 blanks put the units
    // at column 45, counted from 0, and their 12 columns put the price at 57.
    riga(a.Bol44Descrizione1, 43, Blank(2) + secondaUnita + prezzo, true, 44);
    riga(a.Bol44Descrizione2, 55, QString(), false, 56);
    riga(a.Bol44Descrizione3, 55, Blank(3) + a.BolCoDiceMS.testo() + aggiustamento, true, 56);
    riga(a.Bol44Descrizione4, 43, QString(), false, 44);
    // The 15 blanks bring the statistical value to column 58, where the code on the third box 44
    // row also starts (55 and 3).
    riga(a.Bol44Descrizione5, 43, Blank(15) + valoreStatistico, true, 44);
    return p;
}
