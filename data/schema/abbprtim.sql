-- Printer-association database "AbbPrtIM.mdb": printer per printed document
-- and the custom colours of the colour dialog. Same conventions as dogana.sql.

-- Printer associated with each printed document, with its font, quality and single-sheet options.
CREATE TABLE "StampantiDogana" (
    -- document code such as SGEN, BIMB or RIMDF
    "PrtCodice" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- width chosen: description shown beside the row
    "PrtDocumento" VARCHAR(50) COLLATE NOCASE,
    -- width chosen: printer queue names can be long
    "PrtStampante" VARCHAR(255) COLLATE NOCASE,
    -- S: ask for the printer every time
    "PrtChiedi" VARCHAR(1) COLLATE NOCASE,
    -- width chosen: font family names can be long
    "PrtFontName" VARCHAR(255) COLLATE NOCASE,
    -- S letter quality, N draft, empty none
    "PrtQuality" VARCHAR(1) COLLATE NOCASE,
    -- S: always through the printer object
    "PrtSingolo" VARCHAR(1) COLLATE NOCASE
);
-- One row per document code.
CREATE UNIQUE INDEX "StampantiDogana_primaria" ON "StampantiDogana" ("PrtCodice");

-- The 16 custom colours of the colour dialog, one row per byte (four bytes a colour).
CREATE TABLE "Colori" (
    -- byte position 0 to 63
    "ColInd" INTEGER NOT NULL DEFAULT 0,
    -- byte value 0 to 255
    "ColRgb" INTEGER
);
-- One row per byte position.
CREATE UNIQUE INDEX "Colori_primaria" ON "Colori" ("ColInd");
