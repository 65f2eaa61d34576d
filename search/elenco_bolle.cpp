#include "search/elenco_bolle.h"

#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/stato_dati.h"
#include "platform/ui/after_paint.h"
#include "platform/ui/background.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"
#include "search/ricerca_comune.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

// A page of the list, for the grid's cache.
constexpr int kRighePagina = 128;
// The pages asked apart kept waiting at most.
constexpr size_t kPagineInAttesa = 4;
// Red, the register of a declaration kept apart.
constexpr int kRosso = 255;
// A read on the window's thread that even a turn's measure left whole
// cut is tried again this much later: the server is slow for now, and
// the window keeps answering meanwhile.
constexpr int kRipresaMs = 50;

QString testo(const QVariant& v) { return NullStringa(v); }
qint64 intero(const QVariant& v) { return qint64(NullNumero(v)); }

// The rows of a statement of the search composed, each with its place in
// the list's order as the engine holds its values (a text's bytes as
// stored, whatever they are), so that a page read from it compares with the
// stored values exactly; `rovescia` for a statement that reads them last
// first.
std::vector<RigaBolla> leggiRighe(const vk::db::Database& db, const CriteriBolle& c, const Interrogazione& q, bool rovescia) {
    std::vector<RigaBolla> righe;
    const QStringList ordine = ColonneOrdineBolle(c);
    // The columns by name (the server gives them in lower case), and their types.
    QHash<QString, int> colonne;
    std::vector<vk::db::ColumnType> tipi;
    std::vector<int> posti;
    ScorriEstrazione(db, q, [&](const vk::db::Statement& st) {
        if (tipi.empty()) {
            for (int i = 0; i < st.columnCount(); ++i) {
                colonne.insert(st.columnName(i).toLower(), i);
                tipi.push_back(st.declaredType(i));
            }
            for (const QString& colonna : ordine) posti.push_back(colonne.value(colonna.toLower(), -1));
        }
        const auto valore = [&](const char* colonna) {
            const int i = colonne.value(QString::fromLatin1(colonna).toLower(), -1);
            return i < 0 ? QVariant() : st.value(i, tipi[size_t(i)]);
        };
        // The order first: reading a column as text converts the engine's
        // value (a blob, a number) to text in place, its class lost.
        QVariantList ordine;
        for (const int i : posti) ordine << (i < 0 ? QVariant() : vk::db::boundStored(st.stored(i)));
        RigaBolla r = ComponiRigaBolla(valore, c.esportazione);
        r.ordine = std::move(ordine);
        righe.push_back(std::move(r));
    });
    if (rovescia) std::reverse(righe.begin(), righe.end());
    return righe;
}

// The order key of a declaration's row in the list of `c` as it now is;
// empty when it is no longer listed.
QVariantList ordineAttuale(const vk::db::Database& db, const CriteriBolle& c, int32_t chiave, int32_t articolo) {
    const std::vector<RigaBolla> ora = leggiRighe(db, c, InterrogazioneBollaPerChiave(c, chiave, articolo), false);
    return ora.empty() ? QVariantList() : ora.front().ordine;
}


// A row whose page could not be read.
RigaBolla rigaNonLetta() {
    RigaBolla r;
    r.letta = false;
    r.celle = QStringList(18, QString());
    r.celle[0] = QStringLiteral("     ?");
    r.celle[2] = QStringLiteral("RIGA NON LETTA");
    return r;
}

// A row whose page is being read apart.
RigaBolla rigaInArrivo() {
    RigaBolla r;
    r.letta = false;
    r.inArrivo = true;
    r.celle = QStringList(18, QString());
    r.celle[2] = QStringLiteral("RIGA IN LETTURA");
    return r;
}

// The rows of the declarations `chiavi` (sorted, each once) that the
// search `c` finds, read by their keys.
using PerChiavi = std::function<std::vector<RigaBolla>(const CriteriBolle& c, const std::vector<int32_t>& chiavi)>;

PerChiavi perChiavi(const vk::db::Database& db) {
    return [&db](const CriteriBolle& c, const std::vector<int32_t>& chiavi) {
        return leggiRighe(db, c, BollePerChiavi(c, chiavi), false);
    };
}

// The same read apart a piece at a time, each held to the reads' measure
// of the clock: all of them at first, and after a piece its measure cut
// the keys from there on half as many at a time, down to one
// declaration's; a piece read is kept, and the next goes on from the key
// after its last. Each row is its declaration's as it was when its piece
// was read: on an archive that holds still, the rows of one read of them
// all.
PerChiavi perChiaviAParte(const vk::db::Database& db) {
    return [&db](const CriteriBolle& c, const std::vector<int32_t>& chiavi) {
        std::vector<RigaBolla> righe;
        size_t lette = 0, pezzo = std::max<size_t>(1, chiavi.size());
        const auto passo = [&] {
            const auto da = chiavi.begin() + std::ptrdiff_t(lette);
            const size_t n = std::min(pezzo, chiavi.size() - lette);
            std::vector<RigaBolla> parte = leggiRighe(db, c, BollePerChiavi(c, {da, da + std::ptrdiff_t(n)}), false);
            righe.insert(righe.end(), std::make_move_iterator(parte.begin()), std::make_move_iterator(parte.end()));
            lette += n;
            return lette >= chiavi.size();
        };
        const auto stretta = [&] {
            if (pezzo <= 1) return false;
            pezzo = (pezzo + 1) / 2;
            return true;
        };
        while (!chiavi.empty() && !PassoAParte(passo, stretta)) {
        }
        return righe;
    };
}

// Those of the rows gone from the list of `c` whose declaration is still
// in the archive, no longer among those the search finds (another user
// changed what it was found by): told apart from those deleted.
void segnaUscite(const PerChiavi& leggi, const CriteriBolle& c, std::vector<RigaBolla>& righe) {
    std::vector<int32_t> andate;
    for (const RigaBolla& r : righe)
        if (r.andata != 0) andate.push_back(r.andata);
    if (andate.empty()) return;
    CriteriBolle tutte;
    tutte.esportazione = c.esportazione;
    QSet<int32_t> presenti;
    std::sort(andate.begin(), andate.end());
    andate.erase(std::unique(andate.begin(), andate.end()), andate.end());
    for (const RigaBolla& r : leggi(tutte, andate)) presenti.insert(r.chiave);
    for (RigaBolla& r : righe) r.uscita = r.andata != 0 && presenti.contains(r.andata);
}

// The pages kept in `pagine`, each read whole, whose places hold the same
// declarations in the order `prima` they were read by as in the order
// `dopo` that replaces it: rows that the new order need not read again.
std::map<int, std::vector<RigaBolla>> pagineUguali(const vk::ui::PageCache<std::vector<RigaBolla>>& pagine,
                                                   const ChiaviBolle& prima, const ChiaviBolle& dopo) {
    std::map<int, std::vector<RigaBolla>> uguali;
    const auto lunghezza = [](const ChiaviBolle& o, size_t primo) { return std::min<size_t>(kRighePagina, o.size() - primo); };
    for (size_t primo = 0; primo < std::min(prima.size(), dopo.size()); primo += kRighePagina) {
        const std::vector<RigaBolla>* righe = pagine.kept(int(primo));
        const size_t quante = lunghezza(prima, primo);
        if (!righe || righe->size() != quante || lunghezza(dopo, primo) != quante ||
            !std::equal(prima.begin() + primo, prima.begin() + primo + quante, dopo.begin() + primo) ||
            !std::all_of(righe->begin(), righe->end(), [](const RigaBolla& r) { return r.letta; }))
            continue;
        uguali.emplace(int(primo), *righe);
    }
    return uguali;
}

}  // namespace

std::optional<QVariantList> PostoDaContare(const vk::db::Database& db, const CriteriBolle& c, int32_t chiave, int32_t articolo,
                                           const QVariantList& letto, QVariantList& ordine) {
    if (chiave == 0) return std::nullopt;
    ordine = ordineAttuale(db, c, chiave, articolo);
    return ordine.isEmpty() ? letto : ordine;
}

namespace {

// The entries of the order's index read at most for a list's first rows:
// some tens of milliseconds of reading.
constexpr int kVociPerPrimeRighe = 40000;

// The first `quante` rows of a list sorted by a term that an index gives
// (the tariff code; on the files also a header's own column, where the
// engine would rather find the rows by a criterion's index and sort them
// all), through that index: the rows whose value comes no later than the
// value some entries into the index are a beginning of the list, read
// whole and sorted by the engine, and enough once they are as many as
// wanted; else the beginning four times as long. None where the list is
// not sorted so, or where a beginning within kVociPerPrimeRighe does not
// hold them (a criterion that lets few of those entries through): the list
// is then read as any other.
//
// Made a read at a time by whoever calls passo(), each statement a read of
// its own, so that one cut (apart, by its measure of the clock) leaves
// those before it read: the missing values' count and a value some entries
// in are a moment's read, made again as they are; a beginning's rows that
// the measure cut again are given up for the list read as any other (its
// first rows merged slice by slice, each as narrow as need be), which
// gives the same rows.
class PrimePerIndice {
public:
    PrimePerIndice(const vk::db::Database& db, const CriteriBolle& c, int quante) : db_(db), c_(c), quante_(quante) {
        fatto_ = !OrdinePerTaric(c) && (db.onServer() || !OrdinePerIndice(c));
    }
    // One read; true once the rows are known, or known not to be had so.
    bool passo() {
        if (fatto_) return true;
        if (!mancantiLetti_) {
            // The missing values come first ascending (last descending,
            // where they are past every beginning but the whole list).
            if (!c_.discendente)
                mancanti_ = int(NullNumero(ApriEstrazione(db_, PrimoTermineMancanti(c_, kVociPerPrimeRighe))->field(QStringLiteral("Mancanti"))));
            mancantiLetti_ = true;
            return false;
        }
        if (voci_ > kVociPerPrimeRighe) return fine(std::nullopt);
        if (!fino_) {
            fino_ = valore(voci_ - 1);
            // The index's end: the whole list.
            if (!*fino_) return fine(std::nullopt);
            return false;
        }
        const std::optional<Interrogazione> q = PrimeRigheFinoA(c_, (*fino_)->front(), quante_, (*fino_)->back());
        if (!q) return fine(std::nullopt);
        std::vector<RigaBolla> righe = leggiRighe(db_, c_, *q, false);
        if (righe.size() >= size_t(quante_)) return fine(std::move(righe));
        voci_ *= 4;
        fino_.reset();
        tagliate_ = 0;
        return false;
    }
    // The read cut by its measure: true once a beginning's rows cut again
    // are given up.
    bool stretta() {
        if (fatto_ || !mancantiLetti_ || !fino_ || ++tagliate_ < 2) return false;
        fine(std::nullopt);
        return true;
    }
    std::optional<std::vector<RigaBolla>> righe() { return std::move(righe_); }

private:
    bool fine(std::optional<std::vector<RigaBolla>> righe) {
        righe_ = std::move(righe);
        fatto_ = true;
        return true;
    }
    // The value that many entries in, and its entry's key.
    std::optional<QVariantList> valore(int posizione) const {
        if (posizione < mancanti_) return QVariantList{QVariant(), QVariant()};
        std::optional<QVariantList> v;
        ScorriEstrazione(db_, PrimoTermineAlPosto(c_, posizione - mancanti_), [&](const vk::db::Statement& st) {
            v = QVariantList{vk::db::boundStored(st.stored(0)), vk::db::boundStored(st.stored(1))};
        });
        return v;
    }
    const vk::db::Database& db_;
    const CriteriBolle& c_;
    int quante_;
    bool fatto_ = false, mancantiLetti_ = false;
    int mancanti_ = 0, voci_ = 4 * quante_, tagliate_ = 0;
    std::optional<std::optional<QVariantList>> fino_;
    std::optional<std::vector<RigaBolla>> righe_;
};

std::optional<std::vector<RigaBolla>> primeRighePerIndice(const vk::db::Database& db, const CriteriBolle& c, int quante) {
    PrimePerIndice prime(db, c, quante);
    while (!prime.passo()) {
    }
    return prime.righe();
}

// The first `quante` rows as the engine sorts them: through the tariff
// code's index (or a header column's, on the files) where it holds them,
// through the outcomes' index where the list is sorted by the latest
// outcome, else the list sorted for them.
std::vector<RigaBolla> primeRigheOrdinate(const vk::db::Database& db, const CriteriBolle& c, int quante) {
    if (auto prime = primeRighePerIndice(db, c, quante)) return std::move(*prime);
    if (const auto q = PrimeRighePerEsito(c, quante)) return leggiRighe(db, c, *q, false);
    return leggiRighe(db, c, InterrogazionePaginaBolle(c, 0, quante, 0).interrogazione, false);
}

// The first `quante` rows of the list, where a moment's read may not do.
std::vector<RigaBolla> primeRigheAParte(const vk::db::Database& db, const CriteriBolle& c, int quante, const vk::StopSignal* fermo) {
    // On the server a sorted read holds up no save: the engine's own.
    if (db.onServer()) return primeRigheOrdinate(db, c, quante);
    PrimePerIndice prime(db, c, quante);
    while (!PassoAParte([&] { return prime.passo(); }, [&] { return prime.stretta(); }, fermo)) {
    }
    if (auto perIndice = prime.righe()) return std::move(*perIndice);
    // On the files a sort of the whole list would hold the file's read lock
    // for seconds: each slice's first rows, merged, then read by their keys.
    const ChiaviBolle chiavi = PrimeChiaviBolle(db, c, quante, fermo);
    std::vector<RigaBolla> prima = LeggiPagina(db, LetturaPerChiavi(c, chiavi, 0, int(chiavi.size())), true);
    // A row gone since its slice was read is left out.
    std::erase_if(prima, [](const RigaBolla& r) { return r.chiave == 0; });
    return prima;
}

}  // namespace

std::vector<RigaBolla> LeggiPrimeRighe(const vk::db::Database& db, const CriteriBolle& c) {
    return primeRigheOrdinate(db, c, kRighePrimaPagina + 1);
}

std::vector<RigaBolla> LeggiPrimeRigheAParte(const vk::db::Database& db, const CriteriBolle& c, const vk::StopSignal* fermo) {
    return primeRigheAParte(db, c, kRighePrimaPagina + 1, fermo);
}


RigaBolla ComponiRigaBolla(const std::function<QVariant(const char*)>& valore, bool esportazione) {
    RigaBolla r;
    r.chiave = int32_t(intero(valore("BolKey")));
    r.articolo = int32_t(intero(valore("Bol32Articolo")));
    r.dataDichiarazione = NullNumero(valore("BolDataDichiarazione"));
    r.dataAccettazione = NullNumero(valore("BolDataAccettazione"));
    const QString dataAcc = CellaData(valore("BolDataAccettazione"));
    const QString dataPS = CellaData(valore("BolDataPS"));
    const QString numeroPS = valore("BolNumeroPS").isNull() ? QString() : QString::number(intero(valore("BolNumeroPS")));
    const QString registro = TestoFisso(testo(valore("BolSeriePS")), 10) + numeroPS.rightJustified(6) + QLatin1Char(' ') +
                             (dataPS.isEmpty() ? QStringLiteral(" ") : dataPS);
    r.registroRosso = registro.startsWith(QLatin1Char('.'));
    const qint64 pratica = intero(valore("BolSpPratica"));
    const QString taric = TestoFisso(testo(valore("Bol33Taric8")), 10);
    const qint64 numero07 = intero(valore("Bol07numero"));
    r.celle = QStringList{
        AllineaDestra(QString::number(r.chiave), 6) + QLatin1Char(' ') + testo(valore("BolCumulativa")),
        testo(valore("Bol02SpeditorePiva")).trimmed(),
        testo(valore("Bol02Speditore1")),
        CellaData(valore("BolDataDichiarazione")),
        dataAcc.isEmpty() ? QStringLiteral(" ") : dataAcc,
        TestoFisso(testo(valore("Bol01Formulario")), 4) + TestoFisso(testo(valore("Bol01Dichiarazione")), 2) +
            TestoFisso(testo(valore("Bol01Transito")), 5),
        testo(valore("BolSezioneDoganale")),
        testo(valore(esportazione ? "Bol17CasellaA" : "Bol15CasellaA")),
        registro,
        pratica > 0 ? testo(valore("BolSpReparto")) + QLatin1Char(' ') + testo(valore("BolSpPrefisso")) + QLatin1Char(' ') +
                          QString::number(pratica).rightJustified(6)
                    : QString(),
        esportazione ? taric.left(8) : taric.left(8) + QLatin1Char(' ') + taric.mid(8, 2),
        testo(valore("Bol14DichiarantePiva")).trimmed(),
        testo(valore("Bol08Destinatario1")),
        TestoFisso(testo(valore("Bol07Autorizzazione")).trimmed(), 7) +
            (numero07 == 0 ? QStringLiteral(" ") : QString::number(numero07)) + QLatin1Char('.') +
            testo(valore("Bol07CIN")),
        QString::number(intero(valore("BolEdiEsitoNum"))),
        testo(valore("BolEdiSvincoloCod")).trimmed().isEmpty() ? QStringLiteral(" ") : testo(valore("BolEdiSvincoloCod")),
        testo(valore("BolEdiMRN")).trimmed().isEmpty() ? QStringLiteral(" ") : testo(valore("BolEdiMRN")),
        QString::number(intero(valore("Bol32Articolo"))) + QLatin1Char('/') + QString::number(intero(valore("Bol05Articoli"))),
    };
    return r;
}

RigheBolle::RigheBolle(CriteriBolle criteri, int righe, std::vector<RigaBolla> prima, Avvisi avvisi, int posizione,
                       QVariantList chiave)
    : criteri_(std::move(criteri)), righe_(std::max(0, righe)), prima_(std::move(prima)), avvisi_(std::move(avvisi)),
      posizione_(posizione), chiave_(std::move(chiave)) {
    segnaChiavi(0, prima_);
    rileggi();
}

void RigheBolle::segnaChiavi(int primo, const std::vector<RigaBolla>& righe) {
    const auto letta = [](const RigaBolla& r) { return r.chiave != 0; };
    if (const auto a = std::find_if(righe.begin(), righe.end(), letta); a != righe.end())
        chiavi_[primo + int(a - righe.begin())] = a->ordine;
    if (const auto z = std::find_if(righe.rbegin(), righe.rend(), letta); z != righe.rend())
        chiavi_[primo + int(righe.rend() - z) - 1] = z->ordine;
}

void RigheBolle::rileggi() {
    nonLette_ = false;
    arrivate_.clear();
    daRileggere_.clear();
    chieste_.clear();
    // An order asked and not come (its read was stopped) is asked again
    // by the next page that needs it.
    chiaviChieste_ = false;
    pagine_ = std::make_unique<vk::ui::PageCache<std::vector<RigaBolla>>>(
        righe_, [this](int primo, int quanti) { return pagina(primo, quanti); }, kRighePagina, 32);
}

LetturaPagina RigheBolle::lettura(int primo, int quanti) const {
    LetturaPagina l;
    l.criteri = criteri_;
    l.primo = primo;
    l.quanti = quanti;
    l.righe = righe_;
    const int fine = primo + quanti;
    // A row read on the page before or after: the nearest one.
    if (auto it = chiavi_.lower_bound(primo); it != chiavi_.begin() && (--it)->first >= primo - kRighePagina) {
        l.modo = LetturaPagina::Modo::Dopo;
        l.chiave = it->second;
        return l;
    }
    if (const auto it = chiavi_.lower_bound(fine); it != chiavi_.end() && it->first < fine + kRighePagina) {
        l.modo = LetturaPagina::Modo::Prima;
        l.chiave = it->second;
        return l;
    }
    // A row of the page itself read before (a page read again where it
    // was, after a write): the page is read around it by its key, not by
    // its place, which costs every row before it.
    if (const auto it = chiavi_.lower_bound(primo); it != chiavi_.end() && it->first < fine) {
        l.modo = LetturaPagina::Modo::Intorno;
        l.chiave = it->second;
        l.posto = it->first;
        return l;
    }
    if (posizione_ >= primo && posizione_ < fine) {
        l.modo = LetturaPagina::Modo::Intorno;
        l.chiave = chiave_;
        l.posto = posizione_;
        return l;
    }
    // Else no row read near: the page is found by its place; the last rows
    // of a list of one row a declaration (so that the opposite order is
    // this one's every term turned round) as the first of the opposite
    // order, which no order of the whole list needs.
    if (!senzaUltime_ && fine == righe_ && primo > 0 && !criteri_.dettaglioArticoli) l.modo = LetturaPagina::Modo::Ultime;
    return l;
}

LetturaPagina LetturaPerChiavi(const CriteriBolle& criteri, const ChiaviBolle& ordine, int primo, int quanti) {
    LetturaPagina l;
    l.modo = LetturaPagina::Modo::PerChiavi;
    l.criteri = criteri;
    l.primo = primo;
    l.quanti = quanti;
    const int da = std::clamp(primo, 0, int(ordine.size())), a = std::clamp(primo + quanti, da, int(ordine.size()));
    l.chiavi.assign(ordine.begin() + da, ordine.begin() + a);
    return l;
}

std::vector<RigaBolla> LeggiPagina(const vk::db::Database& db, const LetturaPagina& l, bool aParte) {
    // Apart, each read that holds the file is held to the clock and paced
    // (PassoAParte): the last rows' reads each, a page by its keys a piece
    // at a time, any other page whole.
    if (aParte && l.modo != LetturaPagina::Modo::Ultime && l.modo != LetturaPagina::Modo::PerChiavi) {
        std::vector<RigaBolla> righe;
        LeggiAParte([&] { righe = LeggiPagina(db, l); });
        return righe;
    }
    const CriteriBolle& c = l.criteri;
    const auto leggi = [&](int n, VersoChiave verso) {
        // No rows asked, no statement.
        if (n <= 0) return std::vector<RigaBolla>{};
        return leggiRighe(db, c, InterrogazioneBolleDaChiave(c, l.chiave, n, verso), verso == VersoChiave::Prima);
    };
    std::vector<RigaBolla> righe;
    // Rows read up to a known row that are fewer than their places (others
    // deleted some) leave the first places empty, next to that row.
    const auto finoA = [&righe](std::vector<RigaBolla> lette, int posti) {
        righe.assign(size_t(std::max(0, posti - int(lette.size()))), RigaBolla{});
        righe.insert(righe.end(), lette.begin(), lette.end());
    };
    switch (l.modo) {
    case LetturaPagina::Modo::Dopo: return leggi(l.quanti, VersoChiave::Dopo);
    case LetturaPagina::Modo::Prima: finoA(leggi(l.quanti, VersoChiave::Prima), l.quanti); return righe;
    case LetturaPagina::Modo::Intorno: {
        // The rows before the row of the key, at its place, and from it on,
        // the row itself when still there.
        finoA(leggi(l.posto - l.primo, VersoChiave::Prima), l.posto - l.primo);
        const std::vector<RigaBolla> seguenti = leggi(l.primo + l.quanti - l.posto, VersoChiave::DaChiave);
        righe.insert(righe.end(), seguenti.begin(), seguenti.end());
        return righe;
    }
    case LetturaPagina::Modo::PerChiavi: {
        // The rows of those declarations, each put at its place; a row gone
        // since the order was made leaves its place empty.
        std::vector<int32_t> chiavi;
        for (const ChiaveBolla& k : l.chiavi) chiavi.push_back(k.chiave);
        std::sort(chiavi.begin(), chiavi.end());
        chiavi.erase(std::unique(chiavi.begin(), chiavi.end()), chiavi.end());
        const PerChiavi leggiPerChiavi = aParte ? perChiaviAParte(db) : perChiavi(db);
        std::map<std::pair<int32_t, int32_t>, RigaBolla> lette;
        for (RigaBolla& r : leggiPerChiavi(c, chiavi)) {
            const int32_t articolo = c.dettaglioArticoli ? r.articolo : 0;
            lette.emplace(std::pair{r.chiave, articolo}, std::move(r));
        }
        righe.resize(l.chiavi.size());
        for (size_t i = 0; i < l.chiavi.size(); ++i)
            if (auto it = lette.find({l.chiavi[i].chiave, l.chiavi[i].articolo}); it != lette.end()) righe[i] = it->second;
            else righe[i].andata = l.chiavi[i].chiave;
        segnaUscite(leggiPerChiavi, c, righe);
        return righe;
    }
    case LetturaPagina::Modo::Ultime: {
        // On the window's thread, within its measure, the engine's own read
        // of them, through the order's index where one gives it. Apart, and
        // by the tariff code where the code's index does not hold them, as
        // the first rows are read apart: never the whole list sorted on the
        // files. A row gone since the count leaves the first places empty.
        CriteriBolle rovescio = c;
        rovescio.discendente = !c.discendente;
        std::vector<RigaBolla> ultime = aParte || OrdinePerTaric(c) ? primeRigheAParte(db, rovescio, l.quanti, nullptr)
                                                                    : primeRigheOrdinate(db, rovescio, l.quanti);
        std::reverse(ultime.begin(), ultime.end());
        finoA(std::move(ultime), l.quanti);
        return righe;
    }
    case LetturaPagina::Modo::PerPosto: break;
    }
    const PaginaBolle p = InterrogazionePaginaBolle(c, l.primo, l.quanti, l.righe);
    return leggiRighe(db, c, p.interrogazione, p.dallaFine);
}

void RigheBolle::avvisa(std::function<void()> avviso) {
    if (avvisi_.poi) avvisi_.poi(std::move(avviso));
    else avviso();
}

void RigheBolle::rilette(int primo, int quanti) {
    const int ultima = std::min(righe_, primo + quanti) - 1;
    for (int p = std::max(0, primo) / kRighePagina * kRighePagina; p <= ultima; p += kRighePagina) daRileggere_.insert(p);
}

void RigheBolle::dettaLetta(int primo) {
    const bool riletta = daRileggere_.erase(primo) > 0;
    if (const auto& avviso = riletta && avvisi_.riletta ? avvisi_.riletta : avvisi_.letta) avvisa(avviso);
}

std::vector<RigaBolla> RigheBolle::pagina(int primo, int quanti) {
    // The first page, read already, is not read again.
    if (primo == 0 && quanti <= int(prima_.size())) return std::vector<RigaBolla>(prima_.begin(), prima_.begin() + quanti);
    // Read apart and arrived.
    const auto arrivate = [&]() -> std::optional<std::vector<RigaBolla>> {
        const auto it = arrivate_.find(primo);
        if (it == arrivate_.end()) return std::nullopt;
        std::vector<RigaBolla> righe = it->second;
        righe.resize(size_t(quanti));
        segnaChiavi(primo, righe);
        return righe;
    };
    if (auto righe = arrivate()) return *righe;
    // On its way: it shows so meanwhile.
    if (chieste_.count(primo)) return std::vector<RigaBolla>(size_t(quanti), rigaInArrivo());
    ++letture_;
    // The list's order known, the page is read by its rows' keys, wherever
    // it is, whatever the order.
    const LetturaPagina l = ordine_ ? LetturaPerChiavi(criteri_, *ordine_, primo, quanti) : lettura(primo, quanti);
    std::vector<RigaBolla> righe;
    // A page found by its place costs the rows passed over to reach it.
    const int lontana = l.modo != LetturaPagina::Modo::PerPosto ? -1
                        : righe_ > 0                           ? std::max(0, std::min(primo, righe_ - primo - quanti))
                                                               : primo;
    const bool daTentare = lontana < 0 || tagliataA_ < 0 || lontana < tagliataA_;
    try {
        // The window's thread reads a moment's work at most: a page that
        // costs more (sorting a broad list that no index orders, walking
        // far into it) waits for the list's order, made apart once, while
        // the window answers. Each page a drag passes would otherwise spend
        // a whole turn's measure to learn it again.
        vk::db::Workspace& ws = stato::archivi.WsModelli();
        const bool perMeta = MisuraTurnoPerMeta(ws);
        if (!daTentare || !LeggiEntroMisura(ws, [&] { righe = LeggiPagina(stato::archivi.DbModelli, l); })) {
            if (daTentare && lontana >= 0 && perMeta) tagliataA_ = tagliataA_ < 0 ? lontana : std::min(tagliataA_, lontana);
            // A page by its keys is a moment's read apart, and the last
            // rows are read apart as the first rows are; any other waits
            // for the list's order.
            const bool perChiavi = l.modo == LetturaPagina::Modo::PerChiavi || l.modo == LetturaPagina::Modo::Ultime;
            if (perChiavi ? bool(avvisi_.aParte) : bool(avvisi_.chiavi)) {
                chieste_[primo] = quanti;
                if (perChiavi) {
                    avvisa([aParte = avvisi_.aParte, l] { aParte(l); });
                } else if (!chiaviChieste_) {
                    chiaviChieste_ = true;
                    avvisa(avvisi_.chiavi);
                }
                // Where no window system makes it wait, the read apart is
                // over already: arrived, or not read.
                if (auto lette = arrivate()) return *lette;
                if (!perChiavi && ordine_ && !chieste_.count(primo)) return pagina(primo, quanti);
                return std::vector<RigaBolla>(size_t(quanti), chieste_.count(primo) ? rigaInArrivo() : rigaNonLetta());
            }
            righe = LeggiPagina(stato::archivi.DbModelli, l);
        }
    } catch (const vk::db::DbError& e) {
        nonLette_ = true;
        if (avvisi_.nonLetta) avvisa([nonLetta = avvisi_.nonLetta, e] { nonLetta(e); });
        return std::vector<RigaBolla>(size_t(quanti), rigaNonLetta());
    }
    segnaChiavi(primo, righe);
    dettaLetta(primo);
    return righe;
}

void RigheBolle::serveOrdine(std::shared_ptr<const ChiaviBolle> ordine) {
    ordine_ = std::move(ordine);
    daRifare_ = ordine_ != nullptr;
    chiaviChieste_ = false;
    if (ordine_) avvisa(avvisi_.chiavi);
}

bool RigheBolle::togli(int32_t chiave) {
    if (!ordine_) return false;
    auto senza = std::make_shared<ChiaviBolle>(*ordine_);
    const auto tolte = std::erase_if(*senza, [chiave](const ChiaveBolla& k) { return k.chiave == chiave; });
    if (tolte == 0) return false;
    ordine_ = std::move(senza);
    righe_ = std::max(0, righe_ - int(tolte));
    // The places after it have moved: only the order's keys tell them now.
    chiavi_.clear();
    prima_.clear();
    rileggi();
    return true;
}

std::map<int, int> RigheBolle::chiaviArrivate(std::shared_ptr<const ChiaviBolle> chiavi) {
    if (daRifare_) {
        // In place of the order that served meanwhile: every row read
        // again by the new one, but for the pages shown whose places hold
        // the same declarations in both, which stay as they are.
        daRifare_ = false;
        std::map<int, std::vector<RigaBolla>> stesse = pagineUguali(*pagine_, *ordine_, *chiavi);
        std::set<int> tenute;
        for (int primo = 0; primo < int(chiavi->size()); primo += kRighePagina)
            if (pagine_->kept(primo) && !stesse.count(primo)) tenute.insert(primo);
        ordine_ = std::move(chiavi);
        righe_ = int(ordine_->size());
        chiavi_.clear();
        prima_.clear();
        rileggi();
        arrivate_ = std::move(stesse);
        daRileggere_ = std::move(tenute);
        if (const auto& avviso = avvisi_.riletta ? avvisi_.riletta : avvisi_.letta) avvisa(avviso);
        return {{0, righe_}};
    }
    ordine_ = std::move(chiavi);
    chiaviChieste_ = false;
    // The pages that waited for the order are read by their keys.
    std::map<int, int> attese;
    std::swap(attese, chieste_);
    for (const auto& [primo, quanti] : attese) pagine_->forget(primo);
    // Made at another moment than the count: when the archive moved
    // meanwhile the list is counted again.
    if (avvisi_.letta) avvisa(avvisi_.letta);
    return attese;
}

std::map<int, int> RigheBolle::chiaviNonArrivate(const vk::db::DbError& errore) {
    chiaviChieste_ = false;
    // A new order not made: the one in hand goes on serving, and is made
    // again at the next count again, not at once in a loop.
    daRifare_ = false;
    std::map<int, int> attese;
    std::swap(attese, chieste_);
    for (const auto& [primo, quanti] : attese) segnaNonLetta(primo, quanti);
    if (avvisi_.nonLetta) avvisa([nonLetta = avvisi_.nonLetta, errore] { nonLetta(errore); });
    return attese;
}

void RigheBolle::segnaNonLetta(int primo, int quanti) {
    // Shown as not read, as a page the window's own read could not read:
    // read again when the operator comes to its rows again (or answers
    // Retry), not at every drawing, which would ask again of an archive
    // that still cannot be read, and tell the failure once more each time.
    nonLette_ = true;
    pagine_->forget(primo);
    arrivate_[primo] = std::vector<RigaBolla>(size_t(quanti), rigaNonLetta());
}

void RigheBolle::lasciata(int primo) {
    if (!chieste_.erase(primo)) return;
    pagine_->forget(primo);
}

void RigheBolle::arrivata(int primo, std::vector<RigaBolla> righe) {
    if (!chieste_.erase(primo)) return;
    arrivate_[primo] = std::move(righe);
    pagine_->forget(primo);
    dettaLetta(primo);
}

void RigheBolle::nonArrivata(int primo, const vk::db::DbError& errore) {
    const auto it = chieste_.find(primo);
    if (it == chieste_.end()) return;
    const int quanti = it->second;
    chieste_.erase(it);
    segnaNonLetta(primo, quanti);
    if (avvisi_.nonLetta) avvisa([nonLetta = avvisi_.nonLetta, errore] { nonLetta(errore); });
}

const RigaBolla& RigheBolle::riga(int row) const {
    static const RigaBolla nessuna;
    const RigaBolla* r = pagine_->at(row);
    return r ? *r : nessuna;
}

int RigheBolle::foreColor(int row, int col) const { return col == 8 && riga(row).registroRosso ? kRosso : -1; }


void LeggiAlTurno(std::function<void()> lettura, std::function<void(const std::optional<vk::db::DbError>&)> poi,
                  std::function<bool()> vale) {
    if (!vale()) return;
    vk::db::Workspace& ws = stato::archivi.WsModelli();
    const bool spesa = MisuraTurnoSpesa(ws);
    std::optional<vk::db::DbError> errore;
    try {
        if (!LeggiEntroMisura(ws, lettura)) {
            if (vk::ui::hasEventLoop()) {
                vk::ui::nextTurn([lettura = std::move(lettura), poi = std::move(poi), vale = std::move(vale)] { LeggiAlTurno(lettura, poi, vale); },
                                 spesa ? 1 : kRipresaMs);
                return;
            }
            lettura();
        }
    } catch (const vk::db::DbError& e) {
        errore = e;
    }
    poi(errore);
}

std::unique_ptr<ArchivioAParte> ApriArchivioAParte(const LuogoArchivio& luogo, const std::shared_ptr<vk::StopSignal>& fermo) {
    try {
        return std::make_unique<ArchivioAParte>(luogo, fermo);
    } catch (const vk::db::DbError&) {
        return nullptr;
    }
}

void InDisparte(std::function<void()> lavoro, std::function<void()> fatto, std::shared_ptr<vk::StopSignal> fermo, RitornoAParte ritorno) {
    vk::ui::inBackground(
        std::move(lavoro),
        [fatto = std::move(fatto), fermo, ritorno] {
            if (!ritorno.valido(*fermo)) return;
            // After the event at hand, if one is under way (a box, a key,
            // the grid's drawing), and only if it is still wanted then.
            ritorno.poi([fatto, fermo, ritorno] {
                if (ritorno.valido(*fermo)) fatto();
            });
        },
        fermo);
}

LettureAParte::LettureAParte(Schermo schermo) : schermo_(std::move(schermo)) {}

LettureAParte::~LettureAParte() { ferma(false); }

RitornoAParte LettureAParte::ritorno(std::function<bool()> ancora) {
    // The poi of the form, through this, which the form's end takes with it.
    return {vivo_, [this, vivo = std::weak_ptr<int>(vivo_)](std::function<void()> f) {
                if (!vivo.expired()) schermo_.poi(std::move(f));
            },
            std::move(ancora)};
}

void LettureAParte::pagina(const std::shared_ptr<RigheBolle>& righe, const LetturaPagina& l) {
    pagine_.emplace_back(righe, l);
    // Only the pages the grid drew last are wanted: those it passed on its
    // way (a drag of the scroll bar) are asked again if drawn again.
    while (pagine_.size() > kPagineInAttesa) {
        if (const auto r = pagine_.front().first.lock()) r->lasciata(pagine_.front().second.primo);
        pagine_.erase(pagine_.begin());
    }
    // An order under way that no page needs yet waits for the page: made
    // again from its start once the pages are read. So does one that pages
    // need, for the last rows: Ctrl+End leaves the pages that needed it (a
    // drag's) for rows that are a read of the first rows of the opposite
    // order, where what is left of the order may take seconds (not on the
    // program's own session, where those rows wait for the order all the
    // same). One that replaces an order in hand goes on: pages asked all
    // along (a walk through the list) would have it begun again for as long
    // as they come.
    const bool ultime = l.modo == LetturaPagina::Modo::Ultime && !*schermo_.senzaCollegamento;
    if (inCorso_ && !pagina_ && (ordinePresto_ || ultime)) {
        inCorso_->stop();
        inCorso_.reset();
    }
    if (!inCorso_) prossima();
}

void LettureAParte::ordine(const std::shared_ptr<RigheBolle>& righe, bool presto) {
    const std::shared_ptr<RigheBolle> prima = ordine_.lock();
    // Asked early, then needed: whatever is under way for it goes on.
    ordinePresto_ = presto && (prima != righe || ordinePresto_);
    // An order under way for rows no longer shown is nobody's.
    if (inCorso_ && !pagina_ && prima && prima != righe) {
        inCorso_->stop();
        inCorso_.reset();
    }
    ordine_ = righe;
    if (!inCorso_) prossima();
}

void LettureAParte::ferma(bool riprendi) {
    sospese_ = riprendi;
    if (!riprendi) {
        pagine_.clear();
        ordine_.reset();
        ordinePresto_ = false;
    }
    if (!inCorso_) return;
    inCorso_->stop();
    inCorso_.reset();
    // A page stopped is asked again when the grid draws it next; read again
    // at once, it could be for rows that the write has the list read anew.
    if (riprendi && pagina_)
        if (const auto r = pagina_->first.lock(); mostrate(r)) {
            r->lasciata(pagina_->second.primo);
            schermo_.ridisegna({{pagina_->second.primo, pagina_->second.quanti}}, false);
        }
    // An order under way, or asked, is made after the write, from its start.
    pagina_.reset();
}

void LettureAParte::riprendi() {
    sospese_ = false;
    if (!inCorso_) prossima();
}

void LettureAParte::prossima() {
    inCorso_.reset();
    pagina_.reset();
    // The search's own write would wait for it.
    if (sospese_) return;
    const std::shared_ptr<RigheBolle> mostrata = schermo_.righe();
    if (!mostrata) return;
    // Pages of rows no longer shown are not read.
    std::erase_if(pagine_, [&](const auto& p) { return p.first.lock() != mostrata; });
    if (ordinePrima(mostrata)) {
        leggiOrdine(mostrata);
        return;
    }
    if (pagine_.empty()) {
        ordine_.reset();
        ordinePresto_ = false;
        return;
    }
    // The newest first: the page the operator now looks at.
    const auto [righe, l] = pagine_.back();
    pagine_.pop_back();
    leggiPagina(righe, l);
}

bool LettureAParte::ordinePrima(const std::shared_ptr<RigheBolle>& mostrata) const {
    // The list's order first: every page waits for it but the last rows,
    // and so does a page of rows whose order in hand a count again found no
    // longer the archive's (the count is shown with the new one); one that
    // no page needs yet waits for the pages.
    const bool ultime = std::any_of(pagine_.begin(), pagine_.end(),
                                    [](const auto& p) { return p.second.modo == LetturaPagina::Modo::Ultime; });
    const auto r = ordine_.lock();
    return r && r == mostrata && (!r->conChiavi() || r->ordineDaRifare()) && !ultime &&
           !(ordinePresto_ && !pagine_.empty());
}

void LettureAParte::leggiPagina(const std::weak_ptr<RigheBolle>& righe, const LetturaPagina& l) {
    auto fermo = std::make_shared<vk::StopSignal>();
    inCorso_ = fermo;
    pagina_.emplace(righe, l);
    struct Pagina : EsitoAParte {
        std::vector<RigaBolla> righe;
    };
    LeggiInDisparte<Pagina>(
        LuogoDi(stato::archivi.WsModelli(), stato::archivi.DbModelli), *schermo_.senzaCollegamento, fermo, ritorno(),
        [l](const vk::db::Database& db, Pagina& e) { e.righe = LeggiPagina(db, l, true); },
        [this, righe, l, fermo](Pagina& e) {
            // No session of its own to be had (the server's limit): read on
            // the program's own.
            if (e.senzaCollegamento && mostrate(righe.lock())) paginaAlTurno(righe.lock(), l, fermo);
            else consegnaPagina(righe, l, fermo, std::move(e.righe), e.errore);
        });
}

void LettureAParte::consegnaPagina(const std::weak_ptr<RigheBolle>& righe, const LetturaPagina& l,
                                   const std::shared_ptr<vk::StopSignal>& fermo, std::vector<RigaBolla> lette,
                                   const std::optional<vk::db::DbError>& errore) {
    if (const std::shared_ptr<RigheBolle> r = righe.lock(); mostrate(r)) {
        if (errore) r->nonArrivata(l.primo, *errore);
        else r->arrivata(l.primo, std::move(lette));
        schermo_.ridisegna({{l.primo, l.quanti}}, true);
    }
    dopo(fermo);
}

void LettureAParte::paginaAlTurno(const std::shared_ptr<RigheBolle>& righe, const LetturaPagina& l,
                                  const std::shared_ptr<vk::StopSignal>& fermo) {
    // The last rows read as the first of the opposite order are more than a
    // moment's read: there they wait for the list's order, made a slice a
    // turn.
    if (l.modo == LetturaPagina::Modo::Ultime) {
        righe->senzaUltime();
        righe->lasciata(l.primo);
        schermo_.ridisegna({{l.primo, l.quanti}}, false);
        dopo(fermo);
        return;
    }
    // A page by its keys is a moment's read, within a turn's measure.
    auto lette = std::make_shared<std::vector<RigaBolla>>();
    LeggiAlTurno([lette, l] { *lette = LeggiPagina(stato::archivi.DbModelli, l); },
                 [this, lista = std::weak_ptr<RigheBolle>(righe), l, fermo, lette](const std::optional<vk::db::DbError>& errore) {
                     consegnaPagina(lista, l, fermo, std::move(*lette), errore);
                 },
                 [vivo = std::weak_ptr<int>(vivo_), fermo] { return !vivo.expired() && !fermo->stopped(); });
}

void LettureAParte::leggiOrdine(const std::shared_ptr<RigheBolle>& righe) {
    auto fermo = std::make_shared<vk::StopSignal>();
    inCorso_ = fermo;
    struct Ordine : EsitoAParte {
        std::shared_ptr<const ChiaviBolle> chiavi;
    };
    const std::weak_ptr<RigheBolle> lista = righe;
    // Handed to the list it was made for, while it is the one shown.
    const auto consegna = [this, lista](std::shared_ptr<const ChiaviBolle> chiavi, const std::optional<vk::db::DbError>& errore) {
        const auto r = lista.lock();
        if (!mostrate(r)) return;
        const bool nuovo = r->ordineDaRifare();
        if (!errore && nuovo) {
            schermo_.rinnova(std::move(chiavi));
            return;
        }
        schermo_.ridisegna(errore ? r->chiaviNonArrivate(*errore) : r->chiaviArrivate(std::move(chiavi)), true);
        // The new order not made: the order in hand goes on serving.
        if (nuovo) schermo_.rinnova(nullptr);
    };
    LeggiInDisparte<Ordine>(
        LuogoDi(stato::archivi.WsModelli(), stato::archivi.DbModelli), *schermo_.senzaCollegamento, fermo, ritorno(),
        [criteri = righe->criteri(), fermo](const vk::db::Database& db, Ordine& e) {
            e.chiavi = std::make_shared<const ChiaviBolle>(LeggiChiaviBolle(db, criteri, fermo.get()));
        },
        [this, lista, fermo, consegna](Ordine& e) {
            const std::shared_ptr<RigheBolle> r = lista.lock();
            if (!mostrate(r)) {
                dopo(fermo);
                return;
            }
            if (e.senzaCollegamento) {
                // The server's refusal stands (its limit of sessions).
                *schermo_.senzaCollegamento = stato::archivi.WsModelli().onServer();
                // The window's own session makes the order a slice at
                // each turn of its loop, each within its measure.
                ordinaAPassi(r->criteri(), fermo,
                             [this, fermo, consegna](std::shared_ptr<const ChiaviBolle> ordine,
                                                     const std::optional<vk::db::DbError>& errore) {
                                 consegna(std::move(ordine), errore);
                                 dopo(fermo);
                             });
                return;
            }
            consegna(e.chiavi, e.errore);
            dopo(fermo);
        });
}

void LettureAParte::ordinaAPassi(const CriteriBolle& criteri, std::shared_ptr<vk::StopSignal> fermo, FattoOrdine fatto) {
    passoOrdine(std::make_shared<OrdinaChiaviBolle>(stato::archivi.DbModelli, criteri, true), std::move(fermo), std::move(fatto));
}

void LettureAParte::passoOrdine(std::shared_ptr<OrdinaChiaviBolle> passi, std::shared_ptr<vk::StopSignal> fermo, FattoOrdine fatto) {
    if (fermo->stopped() || !schermo_.righe()) return;
    bool finito = false, iniziato = false;
    int pausa = 0;
    try {
        // A slice is read only within the turn's measure: after a turn that
        // spent it, at the next. One the measure cut is read again narrower,
        // and the narrowest a moment later (where the window has no loop, at
        // once); a measure spent before the slice began cut nothing of it,
        // and the slice waits for the next turn as it is.
        vk::db::Workspace& ws = stato::archivi.WsModelli();
        if (!MisuraTurnoSpesa(ws) &&
            !LeggiEntroMisura(ws, [&] {
                iniziato = true;
                finito = passi->passo();
            }) &&
            iniziato && !passi->stretta()) {
            if (vk::ui::hasEventLoop()) pausa = kRipresaMs;
            else finito = passi->passo();
        }
    } catch (const vk::db::DbError& e) {
        fatto(nullptr, e);
        return;
    }
    if (finito) {
        // Sorted apart: a broad list's sort would keep the window a while.
        auto chiavi = std::make_shared<ChiaviBolle>();
        InDisparte(
            [passi, chiavi] {
                passi->ordina();
                *chiavi = passi->chiavi();
            },
            [chiavi, fatto] { fatto(chiavi, std::nullopt); }, fermo, ritorno());
        return;
    }
    // A timer's turn, never an event posted at once: the window's own
    // timers come between two of the order's slices.
    vk::ui::nextTurn(
        [this, vivo = std::weak_ptr<int>(vivo_), passi, fermo, fatto] {
            if (!vivo.expired()) passoOrdine(passi, fermo, fatto);
        },
        std::max(pausa, 1));
}
