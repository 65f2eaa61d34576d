/*
 * Lays out the pages that carry articles 2 onward as text lines with a margin, without touching a
 * file or printer. ComponiFogliComplementari takes the sheet count from the size of the article
 * vector, then gives each sheet its header lines, three article places, two bands of tax columns
 * and a running summary. That summary starts with article 1 and grows from sheet to sheet, so the
 * sheets must be composed in ascending order. A line's height on the paper follows from the lines
 * pushed before it, so one added or dropped moves everything below it.
 */
#include "print/fogli_complementari.h"

#include "print/data_stampa.h"
#include "common/fixed_width.h"
#include "common/number_text.h"

namespace {

const QString kMarcaAnnullo = QStringLiteral("--**--");

QString Blank(int n) {
    return QString(n, QLatin1Char(' '));
}

// The payment text lands at column 35, after 22 blanks, 11 places for the amount and a space. A
// blank first tax row blanks the amount but keeps its width, so the neighbouring column does not
// shift.
QString RigaTotale(const TipoRecTributi& t, const QString& primaRiga) {
    return Blank(22) + (SoloSpazi(primaRiga) ? Blank(11) : ImportoUndici(t.Bol47TotaleImp)) +
           QLatin1Char(' ') + t.Bol47TotalePag.testo();
}

// Box A with its date placeholders filled by the acceptance date.
QString RigaA(const QString& campo, const QString& data) {
    return RiempiData(campo, data);
}

RigaPagina Riga(const QString& testo, int margine) {
    RigaPagina r{testo};
    r.margine = margine;
    return r;
}

}  // namespace

// Sheet f takes articles 3f-1 to 3f+1, and the integer division matches that: 4 articles give 5/3
// = 1 sheet, 5 give 6/3 = 2.
int NumeroFogliComplementari(int articoli) {
    return articoli < 2 ? 0 : (articoli + 1) / 3;
}

QStringList BloccoAnnullato() {
    // At k = 6 the two marks start at columns 1 and 67, at k = 1 they touch at columns 31 and 37.
    // Outside 1 to 6 one of the blank counts turns negative and the shape is lost.
    auto linea = [](int k) -> QString { return Blank(36 - 6 * k) + kMarcaAnnullo + Blank(12 * k - 12) + kMarcaAnnullo; };
    QStringList righe{QString()};
    for (int k = 6; k >= 1; --k) righe << linea(k);
    righe << Blank(36) + QLatin1Char('*');
    for (int k = 1; k <= 6; ++k) righe << linea(k);
    return righe;
}

QStringList ColonnaRiquadro47(const TipoRecTributi* tributi) {
    // A missing article still yields nine full-width lines, because the caller reads indexes 0 to
    // 8 and glues the next column straight onto them.
    if (!tributi) {
        QStringList vuote;
        for (int i = 0; i < 9; ++i) vuote << Blank(35);
        return vuote;
    }
    QStringList righe = RigheRiquadro47(*tributi, kRigheRiquadro47Stampate);
    righe << RigaTotale(*tributi, righe[0]);
    return righe;
}

QStringList ColonnaRiepilogo(const TipoRiepilogoTributi& s) {
    QStringList righe;
    for (int i = 0; i < 8; ++i) {
        if (SoloSpazi(s.CodiceRiepilogo[i]))
            righe << Blank(16);
        else
            righe << s.CodiceRiepilogo[i] + AllineaDestra(TestoImporto(s.ImportoRiepilogo[i], 1), 10) +
                         QLatin1Char(' ') + s.PagamentoRiepilogo[i] + QLatin1Char(' ');
    }
    // "!" means no method met yet. The first non-blank method replaces it, and a different one
    // turns it into a blank that no later method can undo, since blank ones are skipped.
    QString modo = QStringLiteral("!");
    for (const QString& m : s.ModiPagamento) {
        if (SoloSpazi(m)) continue;
        if (modo == QLatin1String("!")) modo = m;
        if (modo != m) modo = QStringLiteral(" ");
    }
    if (modo == QLatin1String("!")) modo = QStringLiteral(" ");
    righe << QLatin1Char(' ') + ImportoUndici(s.TotaleRiepilogo) + QLatin1Char(' ') + modo + QLatin1Char(' ');
    return righe;
}

std::vector<PaginaStampa> ComponiFogliComplementari(const TipoRecTestata& t, const TipoRecPiede& piede,
                                                     int32_t rifModello, std::vector<ArticoloDaStampare> articoli,
                                                     const ContestoArticolo& contesto) {
    const int n = int(articoli.size());
    const int m = contesto.margine;
    std::vector<PaginaStampa> fogli;
    TipoRiepilogoTributi riepilogo;
    // Article 1 has no place on these sheets, yet its taxes belong in the summary, so they are
    // added before the loop.
    if (n >= 1) AccumulaArticolo(riepilogo, articoli[0].tributi);

    const QString riferimento = QStringLiteral("( %1)").arg(rifModello);
    const QString& data = contesto.TestoDataAccettazione;
    auto tributi = [&](int numero) -> const TipoRecTributi* {
        return numero >= 1 && numero <= n ? &articoli[numero - 1].tributi : nullptr;
    };

    for (int foglio = 1; foglio <= NumeroFogliComplementari(n); ++foglio) {
        PaginaStampa p;
        // Sheet 1 shows " 2" here: the base page, which carries article 1, counts as the first.
        const QString casella1 = TestoFisso(AllineaDestra(QString::number(foglio + 1), 2), 2);
        p.push_back(Riga(TestoFisso(riferimento, 58) + t.BolSezioneDoganale.testo(), m));
        p.push_back(Riga(Blank(48) + RigaA(t.BolADescrizione[0], data), m));
        p.push_back(Riga(Blank(17) + t.Bol08DestinatarioPiva.testo() + Blank(15) + RigaA(t.BolADescrizione[1], data), m));
        p.push_back(Riga(t.Bol08Destinatario[0].testo() + QLatin1Char(' ') + t.Bol01Formulario.testo() + QLatin1Char(' ') +
                             t.Bol01Dichiarazione.testo() + QLatin1Char(' ') + t.Bol01Transito.testo() +
                             QLatin1Char(' ') + RigaA(t.BolADescrizione[2], data),
                         m));
        p.push_back(Riga(t.Bol08Destinatario[1].testo() + Blank(13) + RigaA(t.BolADescrizione[3], data), m));
        p.push_back(Riga(t.Bol08Destinatario[2].testo() + QLatin1Char(' ') + casella1 + QLatin1Char(' ') +
                             t.Bol03Casella2.testo(),
                         m));

        for (int posto = 1; posto <= 3; ++posto) {
            // Sheet 1 gives 2, 3, 4 and sheet 2 gives 5, 6, 7. With 6 articles the third place of
            // sheet 2 is crossed out.
            const int numero = 3 * foglio - 2 + posto;
            if (numero <= n) {
                ArticoloDaStampare& a = articoli[numero - 1];
                for (RigaPagina& r : ComponiArticolo(a.articolo, numero, contesto)) p.push_back(std::move(r));
                // Each article is added once, before ColonnaRiepilogo runs below, so a sheet's
                // summary includes its own three articles.
                AccumulaArticolo(riepilogo, a.tributi);
            } else {
                for (const QString& r : BloccoAnnullato()) p.push_back(Riga(r, m));
            }
        }
        p.push_back(Riga(QString(), m));

        const QStringList sinistra = ColonnaRiquadro47(tributi(3 * foglio - 1));
        const QStringList destra = ColonnaRiquadro47(tributi(3 * foglio));
        for (int i = 0; i < 8; ++i) p.push_back(Riga(sinistra[i] + destra[i], m));
        p.push_back(Riga(sinistra[8] + QLatin1Char(' ') + destra[8], m));
        p.push_back(Riga(QString(), m));

        const QStringList terza = ColonnaRiquadro47(tributi(3 * foglio + 1));
        const QStringList somma = ColonnaRiepilogo(riepilogo);
        for (int i = 0; i < 9; ++i) {
            QString riga = i < 8 ? QString(terza[i] + somma[i]) : QString(terza[i] + QLatin1Char(' ') + somma[i]);
            // The five lines of piede.BolCDescrizione stand beside the last five of the nine rows,
            // index 0 on row 5.
            if (i >= 4) riga += piede.BolCDescrizione[i - 4].testo();
            p.push_back(Riga(riga, m));
        }
        fogli.push_back(std::move(p));
    }
    return fogli;
}
