#!/usr/bin/env python3
"""Writes the hand-made seeds of docx_fuzz and pptx_fuzz: small packages (stored, so that mutations
reach the XML) and bare main-document / slide XML with every construct the readers look at.
Run from the checkout's root: python3 fuzz/make_ooxml_seeds.py"""
import io
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
NS = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')
OFFICE_DOC = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument'
SLIDE = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide'

DOCUMENT = (f'<w:document {W}><w:body>'
            '<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Wort</w:t></w:r><w:r><w:t xml:space="preserve">teil </w:t>'
            '<w:tab/><w:ptab/><w:br/><w:br w:type="page"/><w:cr/><w:noBreakHyphen/><w:softHyphen/></w:r>'
            '<w:hyperlink><w:r><w:t>Link</w:t></w:r></w:hyperlink><w:ins><w:r><w:t>neu</w:t></w:r></w:ins></w:p>'
            '<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Zelle</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>'
            '<w:sdt><w:sdtContent><w:p><w:r><w:t>x</w:t></w:r></w:p></w:sdtContent></w:sdt>'
            '<w:sectPr/></w:body></w:document>')
SLIDE_XML = (f'<p:sld {NS}><p:cSld><p:spTree><p:nvGrpSpPr/><p:grpSpPr/>'
             '<p:sp><p:nvSpPr><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr><p:txBody><a:bodyPr/>'
             '<a:p><a:r><a:t>Titel</a:t></a:r><a:br/><a:fld type="slidenum"><a:t>3</a:t></a:fld></a:p>'
             '<a:p><a:pPr><a:buChar char="x"/></a:pPr><a:r><a:t>zwei</a:t></a:r></a:p></p:txBody></p:sp>'
             '<p:grpSp><p:sp><p:txBody><a:p><a:r><a:t>g</a:t></a:r></a:p></p:txBody></p:sp></p:grpSp>'
             '<p:graphicFrame/><p:pic/><p:cxnSp/><p:sp/></p:spTree></p:cSld></p:sld>')


def content_types(overrides):
    body = ''.join(f'<Override PartName="{p}" ContentType="{t}"/>' for p, t in overrides)
    return ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>' + body + '</Types>')


def rels(entries):
    body = ''.join(f'<Relationship Id="{i}" Type="{t}" Target="{g}"/>' for i, t, g in entries)
    return '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + body + \
        '</Relationships>'


def package(parts, compression=zipfile.ZIP_STORED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', compression) as z:
        for name, text in parts.items():
            z.writestr(name, text)
    return out.getvalue()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode())


write('fuzz/corpus/docx_fuzz/document.xml', DOCUMENT)
write('fuzz/corpus/docx_fuzz/package.docx', package({
    '[Content_Types].xml': content_types([('/word/document.xml',
        'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml')]),
    '_rels/.rels': rels([('rId1', OFFICE_DOC, 'word/document.xml')]),
    'word/document.xml': DOCUMENT,
}))
write('fuzz/corpus/pptx_fuzz/slide.xml', SLIDE_XML)
write('fuzz/corpus/pptx_fuzz/package.pptx', package({
    '[Content_Types].xml': content_types([('/ppt/presentation.xml',
        'application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml')]),
    '_rels/.rels': rels([('rId1', OFFICE_DOC, 'ppt/presentation.xml')]),
    'ppt/_rels/presentation.xml.rels': rels([('rId2', SLIDE, 'slides/slide2.xml'),
                                             ('rId3', SLIDE, '../ppt/slides/slide1.xml')]),
    'ppt/presentation.xml': f'<p:presentation {NS}><p:sldIdLst><p:sldId id="256" r:id="rId2"/>'
                            '<p:sldId id="257" r:id="rId3"/></p:sldIdLst></p:presentation>',
    'ppt/slides/slide1.xml': SLIDE_XML,
    'ppt/slides/slide2.xml': SLIDE_XML.replace('<p:sld ', '<p:sld show="0" '),
}))

# The costly shapes, scaled down (deflated): many empty paragraphs; many slide entries naming one
# slide of long text.
write('fuzz/corpus/docx_fuzz/empty_paragraphs.docx', package({
    '[Content_Types].xml': content_types([('/word/document.xml',
        'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml')]),
    '_rels/.rels': rels([('rId1', OFFICE_DOC, 'word/document.xml')]),
    'word/document.xml': f'<w:document {W}><w:body>' + '<w:p/>' * 100000 + '</w:body></w:document>',
}, zipfile.ZIP_DEFLATED))
write('fuzz/corpus/pptx_fuzz/one_slide_many_entries.pptx', package({
    '[Content_Types].xml': content_types([('/ppt/presentation.xml',
        'application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml')]),
    '_rels/.rels': rels([('rId1', OFFICE_DOC, 'ppt/presentation.xml')]),
    'ppt/_rels/presentation.xml.rels': rels([(f'rId{i}', SLIDE, 'slides/slide1.xml') for i in range(10, 210)]),
    'ppt/presentation.xml': f'<p:presentation {NS}><p:sldIdLst>' +
                            ''.join(f'<p:sldId id="{256 + i}" r:id="rId{10 + i}"/>' for i in range(200)) +
                            '</p:sldIdLst></p:presentation>',
    'ppt/slides/slide1.xml': SLIDE_XML.replace('Titel', 'Folientext ' * 4000),
}, zipfile.ZIP_DEFLATED))
