// Every field of the header, article and footer forms, each given a value of
// its own, goes from the form into its record, from the record into its row,
// back into the record and back into the form. The row is checked column by
// column, so that two fields bound to each other's members (two lines of one
// box included) show even though the round trip alone would hide the swap;
// and every member a field is bound to is as wide as its column.
#include "common/date_serial.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/colonne_record.h"
#include "data/rec_articolo.h"
#include "data/rec_piede.h"
#include "data/modello_aperto.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/salvataggio_modello.h"
#include "data/stato_dati.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "editor/header/tabella_fimpiede.h"
#include "editor/header/tabella_fimtesta.h"
#include "data/tabelle_condivise.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace vk::fields;

namespace {

// Where a field's value lands in the row: a column (of the form's own table
// unless named "Table.Column"), the part of the field's text it takes and the
// part of the column it fills; a date part stands for the day, month or year
// of a date column.
struct Pezzo {
    QString colonna;
    int daCampo = 0, quantiCampo = -1;
    int daColonna = 0, quantiColonna = -1;
    int parteData = -1;
};
using Colonne = std::map<int, std::vector<Pezzo>>;

struct Costruttore {
    Colonne c;
    void uno(int campo, const QString& colonna) { c[campo].push_back({colonna}); }
    // Fields primo.. on the numbered columns nome<da>..
    void righe(int primo, const QString& nome, int da, int quante) {
        for (int i = 0; i < quante; ++i) uno(primo + i, nome + QString::number(da + i));
    }
    void data(int primo, const QString& colonna) {
        for (int p = 0; p < 3; ++p) c[primo + p].push_back({colonna, 0, -1, 0, -1, p});
    }
};

// The header form: ModelloBase, boxes 48 and 49 in ModelloPiede.
Colonne colonneTestata() {
    Costruttore b;
    b.uno(1, "Bol02SpeditorePiva");
    b.righe(2, "Bol02Speditore", 1, 5);
    b.uno(7, "Bol08DestinatarioPiva");
    b.righe(8, "Bol08Destinatario", 1, 5);
    b.uno(13, "Bol14DichiarantePiva");
    b.righe(14, "Bol14Dichiarante", 1, 3);
    b.uno(17, "Bol18MezzoPartenza");
    b.uno(18, "Bol18Nazione");
    b.uno(19, "Bol19Ctr");
    b.uno(20, "Bol21MezzoFrontiera");
    b.uno(21, "Bol21Nazione");
    b.uno(22, "Bol25TrasportoFrontiera");
    b.uno(23, "Bol26TrasportoInterno");
    b.uno(24, "Bol27LuogoCarico");
    b.uno(26, "BolRiq29C");
    b.uno(27, "Bol30Localizzazione");
    b.uno(28, "BolSezioneDoganale");
    b.righe(29, "BolADescrizione", 1, 4);
    b.uno(33, "Bol01Formulario");
    b.uno(34, "Bol01Dichiarazione");
    b.uno(35, "Bol01Transito");
    b.uno(36, "Bol03Casella1");
    b.uno(37, "Bol03Casella2");
    b.uno(38, "Bol04Distinta");
    b.uno(39, "Bol05Articoli");
    b.uno(40, "Bol06TotaleColli");
    b.righe(42, "Bol09Descrizione", 2, 3);
    b.uno(45, "Bol10PPrimaDestinazione");
    b.uno(46, "Bol11PTransazione");
    b.uno(47, "Bol12ElementiValore");
    b.uno(48, "Bol13PAC");
    b.uno(49, "Bol15PSpedizione");
    b.uno(50, "Bol15CasellaA");
    b.uno(51, "Bol15CasellaB");
    b.uno(52, "Bol17CasellaA");
    b.uno(53, "Bol17CasellaB");
    b.uno(54, "Bol16POrigine");
    b.uno(55, "Bol17PDestinazione");
    b.uno(56, "Bol20ResaCoDice");
    b.uno(57, "Bol20ResaLuogo");
    b.uno(58, "Bol20ResaStato");
    b.uno(59, "Bol22MonetaFatturato");
    b.uno(60, "Bol22ImportoFatturato");
    b.uno(61, "Bol23Cambio");
    // Box 24: one field, one character in each of two columns.
    b.c[62] = {{"Bol24Transazione1", 0, 1}, {"Bol24Transazione2", 1, 1}};
    b.righe(63, "Bol28Descrizione", 1, 3);
    b.uno(66, "ModelloPiede.Bol48DilazioniPagamento");
    b.uno(67, "BolDFS");
    b.uno(68, "ModelloPiede.Bol49Magazzino");
    b.data(69, "ModelloPiede.BolScadTI");
    b.data(72, "ModelloPiede.BolMagazAl");
    b.uno(75, "BolTNLordo");
    b.uno(76, "BolTNNetto");
    b.uno(77, "BolTNAptPt");
    b.uno(78, "BolTNAptDs");
    b.uno(79, "BolTNTotPrc");
    const char* nolo[] = {"Tot", "Ext", "Ita", "Cee"};
    for (int k = 0; k < 4; ++k) {
        b.uno(80 + 2 * k, QStringLiteral("BolTN%1Mon").arg(QLatin1String(nolo[k])));
        b.uno(81 + 2 * k, QStringLiteral("BolTN%1Imp").arg(QLatin1String(nolo[k])));
    }
    b.uno(88, "BolEsentN");
    b.uno(89, "BolNostre");
    return b.c;
}

// The article form: ModelloArticoli, box 47 in ModelloTributi.
Colonne colonneCorpo() {
    Costruttore b;
    b.uno(0, "Bol32Articolo");
    b.uno(1, "Bol33Taric8");
    b.uno(2, "Bol33Taric2");
    b.uno(3, "Bol33Addizionale1");
    b.uno(4, "Bol33Addizionale2");
    b.righe(5, "Bol31Descrizione", 1, 8);
    b.righe(13, "Bol44Descrizione", 1, 5);
    b.uno(18, "Bol34POrigineA");
    b.uno(19, "Bol34POrigineB");
    b.uno(20, "Bol35Lordo");
    b.uno(21, "Bol36");
    b.c[22] = {{"Bol37Regime", 0, -1, 0, 2}};
    b.c[23] = {{"Bol37Regime", 0, -1, 2, 2}};
    b.uno(24, "Bol37RegimeSpeciale");
    b.uno(25, "Bol38Netto");
    b.uno(26, "Bol39Contingenti");
    b.uno(29, "Bol41SecondaUnita");
    b.uno(30, "BolCoDiceMS");
    const char* righe[] = {"AnFat", "ANExt", "ANIta", "ANCee", "ANAgg", "ANDet", "ANRap"};
    for (int g = 0; g < 7; ++g) {
        b.uno(31 + 2 * g, QStringLiteral("Bol%1Mon").arg(QLatin1String(righe[g])));
        b.uno(32 + 2 * g, QStringLiteral("Bol%1Imp").arg(QLatin1String(righe[g])));
    }
    for (int r = 0; r < kRigheTributi; ++r) {
        const QString n = QString::number(r + 1);
        const int primo = 45 + 5 * r;
        b.uno(primo, "ModelloTributi.Bol47Tributo" + n);
        b.uno(primo + 1, "ModelloTributi.Bol47Imponibile" + n);
        // The rate and its calculation mark, the field's last character.
        b.c[primo + 2] = {{"ModelloTributi.Bol47Aliquota" + n, 0, -2}, {"ModelloTributi.Bol47Calcolo" + n, -1, 1}};
        b.uno(primo + 3, "ModelloTributi.Bol47Importo" + n);
        b.uno(primo + 4, "ModelloTributi.Bol47Pagamento" + n);
    }
    return b.c;
}

// The footer form: ModelloPiede.
Colonne colonnePiede() {
    Costruttore b;
    b.righe(0, "BolBDescrizione", 1, 7);
    b.uno(7, "Bol50ObbligatoPiva");
    b.righe(8, "Bol50Descrizione", 1, 3);
    b.uno(11, "Bol50Rappresentante");
    b.uno(12, "Bol50Luogo");
    b.righe(13, "BolCDescrizione", 1, 5);
    b.righe(18, "Bol51Ufficio", 1, 6);
    b.uno(24, "Bol52Garanzia");
    b.uno(25, "Bol52Garanzia2");
    b.uno(26, "Bol52GaranziaCoDice");
    b.uno(27, "Bol53UfficioDestinazione");
    b.uno(28, "Bol54Luogo");
    b.righe(30, "Bol54Firma", 1, 5);
    b.righe(35, "BolJriga", 1, 7);
    return b.c;
}

// The width a text member keeps: what is left of a long text written into it
// (none for a member of free length); the member is restored.
int larghezzaMembro(const Field& f, const Records& r) {
    const QString prima = f.binding.text(r);
    f.binding.setText(r, QString(300, QLatin1Char('W')));
    const int w = int(f.binding.text(r).size());
    f.binding.setText(r, prima);
    return w >= 300 ? 0 : w;
}

// Distinct values fitting each field: its width filled, its key class kept.
class Valori {
public:
    QString per(const Field& f, const Records& r) {
        // As many characters as the field takes and its member keeps (a
        // form may take more than the record keeps: the record cuts them).
        int w = f.maxLength > 0 ? f.maxLength : 20;
        if (f.binding.kind == Binding::Kind::Text && f.saved != Saved::NotSaved) {
            const int membro = larghezzaMembro(f, r);
            if (membro > 0) w = std::min(w, membro);
        }
        for (int k = 0;; ++k) {
            const QString v = candidato(f, w, k);
            if (!usati_.count(v)) {
                usati_.insert(v);
                return v;
            }
        }
    }

private:
    static QString candidato(const Field& f, int w, int k) {
        const int n = f.number;
        if (f.binding.kind == Binding::Kind::Number)
            return w < 5 ? QString::number(n + k) : QStringLiteral("%1,25").arg(n + 100 * k);
        switch (f.keyClass) {
        case KeyClass::Decimal: return QStringLiteral("%1,5").arg(n + 100 * k);
        case KeyClass::Percent: return QStringLiteral("%1,5%").arg(n + 100 * k);
        case KeyClass::Digits: {
            QString s;
            for (int i = 0; i < w; ++i) s += QChar(char16_t(u'1' + (n + k * 7 + i * 3) % 9));
            return s;
        }
        default: {
            // "F" and the field number, then letters up to the width; a
            // narrower field takes letters only.
            QString s = QStringLiteral("F%1").arg(n);
            if (s.size() > w || k > 0) {
                s.clear();
                for (int i = 0; i < w; ++i) s += QChar(char16_t(u'A' + (n + k * 5 + i * 11) % 26));
            }
            for (int i = int(s.size()); i < w; ++i) s += QChar(char16_t(u'A' + (n + i) % 26));
            return s;
        }
        }
    }
    std::set<QString> usati_;
};

QString destra(const QString& s) {
    int fine = int(s.size());
    while (fine > 0 && s.at(fine - 1) == QLatin1Char(' ')) --fine;
    return s.left(fine);
}

// The same value: the same number when both read as one, the same text up to trailing blanks otherwise.
bool stessoValore(const QString& a, const QString& b) {
    const auto x = ValoreNumerico(a.trimmed()), y = ValoreNumerico(b.trimmed());
    if (x && y) return qAbs(*x - *y) < 1e-9;
    return destra(a) == destra(b);
}

QString pezzoDelCampo(const QString& testo, const Pezzo& p) {
    const int da = p.daCampo < 0 ? int(testo.size()) + p.daCampo : p.daCampo;
    if (p.quantiCampo < 0) return testo.mid(da, int(testo.size()) + p.quantiCampo + 1 - da);
    return testo.mid(da, p.quantiCampo);
}

// The open model's records, which the saves and loads work on.
Records recordDi(const FieldTable& tabella) {
    if (&tabella == &TabellaFimTesta()) return RecordFimTesta();
    if (&tabella == &TabellaFimCorpo()) return RecordFimCorpo();
    return RecordFimPiede();
}

struct Forma {
    const char* nome;
    const FieldTable& tabella;
    QString tabellaRiga;  // the form's own table
    Colonne colonne;
    std::function<void()> salva, carica;
    std::function<QString(const QString& tabella)> dove;
    std::function<vk::db::Recordset*(const QString& tabella)> recordset;
};

QString tabellaDi(const Forma& forma, const Pezzo& p) {
    const int punto = int(p.colonna.indexOf(QLatin1Char('.')));
    return punto < 0 ? forma.tabellaRiga : p.colonna.left(punto);
}
QString colonnaDi(const Pezzo& p) {
    const int punto = int(p.colonna.indexOf(QLatin1Char('.')));
    return punto < 0 ? p.colonna : p.colonna.mid(punto + 1);
}

QVariant leggiColonna(const Forma& forma, const Pezzo& p) {
    const QString tabella = tabellaDi(forma, p), colonna = colonnaDi(p);
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(colonna, tabella, forma.dove(tabella)));
    return rs->eof() ? QVariant() : rs->field(colonna);
}

// What a column holds, as the field's text would give it.
QString testoColonna(const QVariant& v, const Pezzo& p) {
    if (p.parteData >= 0) {
        const double seriale = v.toDouble();
        if (seriale <= 0) return QString();
        const char* formati[] = {"dd", "MM", "yy"};
        return DataDaSeriale(seriale).toString(QLatin1String(formati[p.parteData]));
    }
    const QString t = v.isNull() ? QString() : colonne::testoDi(v);
    return p.quantiColonna < 0 ? t.mid(p.daColonna) : t.mid(p.daColonna, p.quantiColonna);
}

void nuovoModello() {
    stato::modello.RifModello = 0;
    stato::impostazioni.TipoFlusso = "I";
    stato::modello.TipoDichiarazione.DicCodice = "IMP";
    ASSERT_EQ(CreaRigheModello().numero, 0);
    ASSERT_GT(stato::modello.RifModello, 0);
}

void caricaTestataEPiede() {
    AzzeraModello();
    ApriModelloBase();
    stato::archivi.RsModelloBase->seek(QStringLiteral("="), {stato::modello.RifModello});
    ASSERT_FALSE(stato::archivi.RsModelloBase->noMatch());
    CaricaTestataModello();
    ApriModelloPiede();
    stato::archivi.RsPiede->seek(QStringLiteral("="), {stato::modello.RifModello});
    ASSERT_FALSE(stato::archivi.RsPiede->noMatch());
    PiedeDaTabella(*stato::archivi.RsPiede, stato::modello.RecPiede);
}

void caricaArticolo() {
    AzzeraModello();
    stato::modello.StatoArticoli.ArticoloCorrente = 1;
    ApriModelloArticoli();
    ApriModelloTributi();
    stato::archivi.RsArticoli->seek(QStringLiteral("="), {stato::modello.RifModello, 1});
    ASSERT_FALSE(stato::archivi.RsArticoli->noMatch());
    ArticoloDaTabella(*stato::archivi.RsArticoli, stato::modello.RecArticolo, stato::modello.DefaultArticolo,
                      stato::modello.RecTestata.TotaleSecondaUnita);
    stato::archivi.RsTributi->seek(QStringLiteral("="), {stato::modello.RifModello, 1});
    ASSERT_FALSE(stato::archivi.RsTributi->noMatch());
    TributiDaTabella(*stato::archivi.RsTributi, stato::modello.RecTributi);
}

vk::db::Recordset* recordsetDi(const QString& tabella) {
    if (tabella == QLatin1String("ModelloBase")) return stato::archivi.RsModelloBase.get();
    if (tabella == QLatin1String("ModelloPiede")) return stato::archivi.RsPiede.get();
    if (tabella == QLatin1String("ModelloArticoli")) return stato::archivi.RsArticoli.get();
    if (tabella == QLatin1String("ModelloTributi")) return stato::archivi.RsTributi.get();
    return nullptr;
}

// Fields whose limit the form sets apart from its column's width, as each
// form declares it: header identifiers and names taken longer than the
// record keeps (the record cuts them: 7, 14, 49, 54, 55, 57), box 27 typed in
// 14 characters beside a field of 3, shorter boxes (38, 48, 58, 66, 68); the
// article's description lines in their normal form (the compressed form
// fills the column), boxes 36 and 39, the "AC=" form of the MS code and the
// tax codes without their forced-base mark; the footer's box B lines in their
// normal form.
const std::map<QString, std::set<int>> kLimitiPropri = {
    {"FimTesta", {7, 14, 24, 38, 48, 49, 54, 55, 57, 58, 66, 68}},
    {"FimCorpo", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 26, 30, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90}},
    {"FimPiede", {0, 1, 2, 3, 4, 5, 6}},
};

}  // namespace

class FieldRoundTrip : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(FieldRoundTrip);

TEST_P(FieldRoundTrip, EveryFieldGoesFromTheFormToItsColumnAndBack) {
    vk::test::CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    const auto chiaveTestata = [](const QString& tabella) {
        return tabella == QLatin1String("ModelloBase") ? QStringLiteral("BolKey = %1").arg(stato::modello.RifModello)
                                                     : QStringLiteral("BolBaseRif = %1").arg(stato::modello.RifModello);
    };
    const auto chiaveArticolo = [](const QString&) {
        return QStringLiteral("BolBaseRif = %1 AND Bol32Articolo = 1").arg(stato::modello.RifModello);
    };
    const auto salvaTestata = [] { ASSERT_EQ(SalvaTestataEPiede().numero, 0); };
    const auto salvaArticolo = [] {
        stato::modello.StatoArticoli.ArticoloCorrente = 1;
        ASSERT_EQ(SalvaArticoloCorrente().numero, 0);
    };
    const Forma forme[] = {
        {"FimTesta", TabellaFimTesta(), "ModelloBase", colonneTestata(), salvaTestata, caricaTestataEPiede, chiaveTestata,
         recordsetDi},
        {"FimCorpo", TabellaFimCorpo(), "ModelloArticoli", colonneCorpo(), salvaArticolo, caricaArticolo, chiaveArticolo,
         recordsetDi},
        {"FimPiede", TabellaFimPiede(), "ModelloPiede", colonnePiede(), salvaTestata, caricaTestataEPiede, chiaveTestata,
         recordsetDi},
    };
    for (const Forma& forma : forme) {
        SCOPED_TRACE(forma.nome);
        AzzeraModello();
        nuovoModello();
        stato::modello.StatoArticoli.ArticoloCorrente = 1;
        // Shown from the article totals, saved into the freight strip's own masses.
        stato::modello.RecTestata.BolTotaleLordo = 7501;
        stato::modello.RecTestata.BolTotaleNetto = 7601;
        // Box 40 and the last signature line are shown, never written by the form.
        stato::modello.RecPiede.Bol54Firma[4] = "FIRMA QUINTA";

        // Distinct values into the form's fields; the article number is the article's.
        Valori valori;
        std::map<int, QString> digitati;
        for (const Field& f : forma.tabella) digitati[f.number] = valori.per(f, recordDi(forma.tabella));
        if (&forma.tabella == &TabellaFimCorpo()) digitati[0] = "1";
        if (&forma.tabella == &TabellaFimTesta()) {
            digitati[69] = "05", digitati[70] = "03", digitati[71] = "12";
            digitati[72] = "17", digitati[73] = "08", digitati[74] = "13";
        }
        storeAll(forma.tabella, recordDi(forma.tabella), [&](int n) { return digitati[n]; });
        std::map<int, QString> mostrati;
        showAll(forma.tabella, recordDi(forma.tabella), [&](int n, const QString& t) { mostrati[n] = t; });

        // Form to record: every field that the form writes shows what was typed.
        for (const Field& f : forma.tabella) {
            if (f.saved == Saved::NotSaved || f.binding.kind == Binding::Kind::None) continue;
            if (&forma.tabella == &TabellaFimTesta() && (f.number == 75 || f.number == 76)) continue;
            EXPECT_TRUE(stessoValore(mostrati[f.number], digitati[f.number]))
                << "field " << f.number << " typed [" << digitati[f.number].toStdString() << "] shows ["
                << mostrati[f.number].toStdString() << "]";
        }

        // Record to row: each field's value in its own column.
        forma.salva();
        if (::testing::Test::HasFatalFailure()) return;
        for (const auto& [numero, pezzi] : forma.colonne) {
            const Field* f = findField(forma.tabella, numero);
            ASSERT_NE(f, nullptr) << numero;
            const QString atteso = f->saved == Saved::NotSaved ? mostrati[numero] : digitati[numero];
            for (const Pezzo& p : pezzi) {
                const QString inRiga = testoColonna(leggiColonna(forma, p), p);
                EXPECT_TRUE(stessoValore(inRiga, pezzoDelCampo(atteso, p)))
                    << "field " << numero << " [" << pezzoDelCampo(atteso, p).toStdString() << "] but column "
                    << p.colonna.toStdString() << " holds [" << inRiga.toStdString() << "]";
            }
        }

        // Row to record to form: every field bound to a column shows again what it showed.
        forma.carica();
        if (::testing::Test::HasFatalFailure()) return;
        std::map<int, QString> riletti;
        showAll(forma.tabella, recordDi(forma.tabella), [&](int n, const QString& t) { riletti[n] = t; });
        for (const auto& [numero, pezzi] : forma.colonne)
            EXPECT_TRUE(stessoValore(riletti[numero], mostrati[numero]))
                << "field " << numero << " showed [" << mostrati[numero].toStdString() << "], after its row ["
                << riletti[numero].toStdString() << "]";

        // Widths: the member behind a field is as wide as its column, and
        // the field takes no more, unless the form sets its own limit.
        for (const auto& [numero, pezzi] : forma.colonne) {
            const Field* f = findField(forma.tabella, numero);
            if (pezzi.size() != 1 || pezzi[0].parteData >= 0 || pezzi[0].quantiColonna >= 0) continue;
            if (f->binding.kind != Binding::Kind::Text) continue;
            vk::db::Recordset* rs = forma.recordset(tabellaDi(forma, pezzi[0]));
            ASSERT_NE(rs, nullptr);
            const int schema = rs->fieldSize(colonnaDi(pezzi[0]));
            if (schema == 0) continue;  // a number column: the form writes the number its text reads
            const int membro = larghezzaMembro(*f, recordDi(forma.tabella));
            if (membro > 0) {
                EXPECT_EQ(membro, schema) << "field " << numero << " " << pezzi[0].colonna.toStdString();
            }
            if (!kLimitiPropri.at(forma.nome).count(numero)) {
                EXPECT_EQ(f->maxLength, schema) << "field " << numero << " " << pezzi[0].colonna.toStdString();
            }
        }
    }
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}
