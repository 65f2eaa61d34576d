#include "data/uffici_piede.h"

#include "data/consulta_preparata.h"

QString PrefissoUfficio(const QString& battuto) {
    const QString t = battuto.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank + 1);
}

std::vector<UfficioProposto> UfficiPiede(int campo, const QString& prefisso, int massimo) {
    // The column is one of two fixed names, never typed text.
    const QString colonna = campo == 18 ? QStringLiteral("PASSAGGIO1") : QStringLiteral("DESTINAZIONE");
    const QString sql = QStringLiteral("SELECT CODICE, %1 FROM UFFICIUSCITA WHERE %1 >= ?1 AND %1 < ?2 ORDER BY %1 LIMIT ?3").arg(colonna);
    std::vector<UfficioProposto> righe;
    // Text parameters are right-trimmed when bound; the upper bound keeps its
    // letters after the prefix, so only the lower bound loses a final blank,
    // which still lets exactly the values with that first word through.
    ConsultaPreparata(sql, {prefisso, prefisso + QStringLiteral("zzz"), massimo}, [&righe](const vk::db::Statement& s) {
        righe.push_back({s.value(0).toString(), s.value(1).toString()});
    });
    return righe;
}

ElencoUffici ElencaUffici(const std::vector<UfficioProposto>& righe, const QString& ufficio29) {
    ElencoUffici e;
    const QString ufficio = ufficio29.trimmed();
    for (const UfficioProposto& r : righe) {
        int i = -1;
        for (int k = 0; k < e.voci.size(); ++k)
            if (e.voci[k].trimmed() == r.valore.trimmed()) i = k;
        if (i < 0) {
            e.voci << r.valore;
            i = int(e.voci.size()) - 1;
        }
        if (!ufficio.isEmpty() && r.codice.trimmed() == ufficio) e.preselezione = i;
    }
    return e;
}
