#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/xlsx_fuzz and fuzz/xlsx_sheet_fuzz (run from the checkout's root:
python3 fuzz/make_xlsx_seeds.py). Small workbooks built like the reader tests' ones."""
import os
import zipfile

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'

CELLS = ('<row r="1"><c r="A1"><v>12</v></c><c r="B1"><v>1.5E-5</v></c><c r="C1" t="s"><v>0</v></c>'
         '<c r="D1" s="1"><v>45352.5</v></c><c r="E1" s="2"><v>1.0833333333333333</v></c>'
         '<c r="F1" t="b"><v>1</v></c><c r="G1" t="e"><v>#N/A</v></c></row>'
         '<row r="3"><c r="A3"><f>A1*2</f><v>24</v></c><c r="B3"><f>A1</f></c>'
         '<c r="C3" t="str"><v>text</v></c><c t="inlineStr"><is><r><t>a</t></r><rPh><t>b</t></rPh></is></c>'
         '<c r="E3" t="d"><v>2024-03-01T10:00:00</v></c><c r="F3" t="d"><v>-PT1H</v></c><c r="G3" s="3"><v>59</v></c></row>')
SHEET = f'<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><dimension ref="A1:G3"/><sheetData>{CELLS}</sheetData></worksheet>'
SST = (f'<?xml version="1.0" encoding="UTF-8"?><sst {NS}><si><t>eins_x005F_x000D_</t></si>'
       '<si><r><t>zw</t></r><r><t>ei</t></r><rPh sb="0" eb="1"><t>x</t></rPh></si></sst>')
STYLES = (f'<?xml version="1.0" encoding="UTF-8"?><styleSheet {NS}><numFmts><numFmt numFmtId="164" formatCode="[h]:mm:ss"/>'
          '<numFmt numFmtId="165" formatCode="dd.mm.yyyy\\ &quot;Uhr&quot;"/></numFmts>'
          '<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>')
CHART = f'<chartsheet {NS}><drawing/></chartsheet>'


MAIN = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml'


def book_parts(parts, rels, entries, overrides, properties, package_rels_padding=0):
    """Adds the packaging parts and the workbook part listing `entries` to `parts`."""
    parts['[Content_Types].xml'] = (
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>' +
        ''.join(f'<Override PartName="{p}" ContentType="{t}"/>' for p, t in overrides) + '</Types>')
    padding = ''.join(f'<Relationship Id="rIdX{i}" Type="{R}customXml" Target="customXml/item.xml"/>'
                      for i in range(package_rels_padding))
    parts['_rels/.rels'] = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                            f'{padding}<Relationship Id="rId1" Type="{R}officeDocument" Target="xl/workbook.xml"/>'
                            '</Relationships>')
    parts['xl/_rels/workbook.xml.rels'] = (
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
        ''.join(f'<Relationship Id="{i}" Type="{t}" Target="{p}"/>' for i, t, p in rels) + '</Relationships>')
    parts['xl/workbook.xml'] = (
        f'<workbook {NS} xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        f'{properties}<sheets>{"".join(entries)}</sheets></workbook>')
    return parts


def workbook(sheets, date1904=False, main_type=MAIN):
    parts = {}
    overrides = [('/xl/workbook.xml', main_type)]
    rels, entries = [], []
    for i, (name, xml, chart) in enumerate(sheets, 1):
        part = f'{"chartsheets" if chart else "worksheets"}/sheet{i}.xml'
        parts['xl/' + part] = xml
        rels.append((f'rId{i}', R + ('chartsheet' if chart else 'worksheet'), part))
        entries.append(f'<sheet name="{name}" sheetId="{i}" r:id="rId{i}"/>')
    parts['xl/sharedStrings.xml'] = SST
    parts['xl/styles.xml'] = STYLES
    rels += [('rIdS', R + 'sharedStrings', 'sharedStrings.xml'), ('rIdT', R + 'styles', 'styles.xml')]
    return book_parts(parts, rels, entries, overrides, f'<workbookPr date1904="{1 if date1904 else 0}"/>')


def listed_workbook(entries, parts, strings=None, package_rels_padding=0):
    """A workbook whose sheet list names the targets of `entries` (name, target below xl/), several
    entries possibly naming one part; `parts` holds the parts."""
    rels, sheets = [], []
    for i, (name, target) in enumerate(entries, 1):
        rels.append((f'rId{i}', R + 'worksheet', target))
        sheets.append(f'<sheet name="{name}" sheetId="{i}" r:id="rId{i}"/>')
    parts = {f'xl/{target}': xml for target, xml in parts.items()}
    if strings is not None:
        parts['xl/sharedStrings.xml'] = f'<sst {NS}>{strings}</sst>'
        rels.append(('rIdS', R + 'sharedStrings', 'sharedStrings.xml'))
    return book_parts(parts, rels, sheets, [('/xl/workbook.xml', MAIN)], '', package_rels_padding)


def rows_sheet(rows):
    return f'<worksheet {NS}><sheetData>{rows}</sheetData></worksheet>'


def write_zip(path, parts, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, 'w', compression) as z:
        for name in sorted(parts):
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = compression
            z.writestr(info, parts[name])


def main():
    books = 'fuzz/corpus/xlsx_fuzz'
    xml = 'fuzz/corpus/xlsx_sheet_fuzz'
    os.makedirs(books, exist_ok=True)
    os.makedirs(xml, exist_ok=True)
    write_zip(f'{books}/all_types.xlsx', workbook([('Tabelle 1', SHEET, False)]))
    write_zip(f'{books}/all_types_stored_1904.xlsx', workbook([('Blatt', SHEET, False)], date1904=True), zipfile.ZIP_STORED)
    write_zip(f'{books}/chart_after.xlsx', workbook([('Daten', SHEET, False), ('Diagramm', CHART, True)]))
    write_zip(f'{books}/macro_template.xlsx', workbook([('Blatt', SHEET, False)],
                                                       main_type='application/vnd.ms-excel.template.macroEnabled.main+xml'))
    # The costly shapes, scaled down: many empty shared strings; many entries naming one worksheet
    # (and one broken part named twice); a long package relationship list.
    write_zip(f'{books}/empty_shared_strings.xlsx',
              listed_workbook([('Blatt', 'worksheets/sheet1.xml')],
                              {'worksheets/sheet1.xml': rows_sheet('<row><c t="s"><v>19999</v></c></row>')},
                              strings='<si/>' * 20000))
    many_rows = rows_sheet('<row><c><v>7</v></c></row>' * 2000)
    write_zip(f'{books}/one_part_many_sheets.xlsx',
              listed_workbook([(f'Blatt {i}', 'worksheets/sheet1.xml') for i in range(20)],
                              {'worksheets/sheet1.xml': many_rows}))
    write_zip(f'{books}/broken_part_named_twice.xlsx',
              listed_workbook([('Eins', 'worksheets/a.xml'), ('Zwei', 'worksheets/kaputt.xml'),
                               ('Drei', 'worksheets/A.XML'), ('Vier', 'worksheets/kaputt.xml')],
                              {'worksheets/a.xml': SHEET, 'worksheets/kaputt.xml': SHEET[:-30]}))
    write_zip(f'{books}/long_package_relationships.xlsx',
              listed_workbook([('Blatt', 'worksheets/sheet1.xml')], {'worksheets/sheet1.xml': SHEET},
                              package_rels_padding=10000))
    for name, content in [('sheet.xml', SHEET), ('sst.xml', SST), ('styles.xml', STYLES)]:
        with open(f'{xml}/{name}', 'w', encoding='utf-8') as f:
            f.write(content)


if __name__ == '__main__':
    main()
