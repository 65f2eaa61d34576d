#pragma once
// The documents produced for the current article (up to 15), a copy of its
// ModelloDocAll row.
#include "common/errore_dati.h"
#include "data/campo_fisso.h"

#include <cstdint>
#include <vector>

struct DocumentoAllegato {
    CampoFisso<5> BolDocCod;
    CampoFisso<2> BolDocNaz;
    int16_t BolDocAnno = 0;
    CampoFisso<20> BolDocDes;
    double BolDocQta = 0;
    CampoFisso<3> BolDocUM;
    uint8_t BolDocFlgD = 0;  // derogation
    uint8_t BolDocFlgP = 0;  // extension
};

struct TipoRecDocumenti {
    uint8_t BolDocNum = 0;
    std::vector<DocumentoAllegato> Documenti;  // BolDocNum entries, document 1 first

    void svuota() {
        BolDocNum = 0;
        Documenti.clear();
    }
};

namespace vk::db {
class Recordset;
}
// Seeks the documents row of an article on `rs` (none: no documents) and
// loads it into `documenti`; the record is empty when the article has none.
// A null count reads as 0.
void DocAllegatiDaTabella(vk::db::Recordset* rs, int32_t chiaveModello, uint8_t articolo, TipoRecDocumenti& documenti);
// The count and all 15 slots into the current row of `rs` (in edit, or new
// with its key set by the caller); slots above the count are emptied. Every
// column is tried; when any fails, the last failure is returned, and the
// caller cancels the update.
ErroreDati DocAllegatiInTabella(vk::db::Recordset& rs, const TipoRecDocumenti& documenti);
