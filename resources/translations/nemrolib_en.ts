<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_ArtBrush</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Oil Brush (B)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paints strokes with relief. The bristles carry their own paint, run dry along the stroke and pick up wet paint they cross.</translation>
    </message>
    <message>
        <source>HINT_ArtRoller</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Roller (R)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Leaves flat, porous strokes whose density varies along the line.</translation>
    </message>
    <message>
        <source>HINT_ArtFelt</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Felt-Tip Marker (F)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws smooth, translucent lines with constantly flowing paint.</translation>
    </message>
    <message>
        <source>HINT_ArtChalk</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chalk (C)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws soft, textured lines with porous edges.</translation>
    </message>
    <message>
        <source>HINT_ArtPen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Artistic Pencil (P)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draws lines with sharp boundaries and applies ink without relief.</translation>
    </message>
    <message>
        <source>HINT_ArtSpray</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Artistic Spray (A)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sprays paint not in a continuous line but in raised drops scattered along the stroke.</translation>
    </message>
    <message>
        <source>HINT_ArtEraser</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Artistic Eraser (E)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases on the selected artistic layer: changes the transparency of the pixels and removes the relief of the paint.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Artistic Pen</source>
        <translation>Artistic Pencil</translation>
    </message>
</context>
</TS>
