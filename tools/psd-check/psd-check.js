// Reads a PSD or PSB file with ag-psd and prints one line per layer, bottom first:
//   depth|name|group or layer|left top right bottom|opacity 0..255|hidden 0/1|blend mode|pixels|mask
// where pixels is the FNV-1a checksum (32 bits, hex) of the layer's samples as ag-psd gives them
// (RGBA, 8 or 16 bits a sample, gray as three equal colours; "-" for none) and mask is "-" or
// "left top right bottom default checksum" of its mask's samples (one a pixel; an empty
// rectangle has the checksum of no samples).
// Everything ag-psd logs goes to standard error prefixed "warning:"; a failure exits with 1.
//   node psd-check.js FILE
'use strict';
const fs = require('fs');
const { readPsd, initializeCanvas } = require('ag-psd');

// Pixels stay plain arrays: no canvas (it would premultiply), no image data of a browser.
initializeCanvas(() => { throw new Error('no canvas in this reader'); },
                 (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));

function checksum(data, step, count) {
  let h = 0x811c9dc5;
  const mix = (byte) => { h ^= byte; h = Math.imul(h, 0x01000193) >>> 0; };
  const wide = data instanceof Uint16Array;
  for (let i = 0; i < data.length; i += step) {
    for (let c = 0; c < count; c++) {
      const v = data[i + c];
      if (wide) { mix(v >>> 8); mix(v & 0xff); } else mix(v);
    }
  }
  return h.toString(16).padStart(8, '0');
}

function maskFacts(mask) {
  if (!mask) return '-';
  const samples = mask.imageData ? mask.imageData.data : new Uint8Array(0);
  return [mask.left || 0, mask.top || 0, mask.right || 0, mask.bottom || 0, mask.defaultColor || 0,
          checksum(samples, 4, 1)].join(' ');
}

function walk(layers, depth, out) {
  for (const layer of layers || []) {
    const group = Array.isArray(layer.children);
    const pixels = layer.imageData ? checksum(layer.imageData.data, 4, 4) : '-';
    out.push([depth, layer.name, group ? 'group' : 'layer',
              [layer.left, layer.top, layer.right, layer.bottom].join(' '),
              Math.round((layer.opacity === undefined ? 1 : layer.opacity) * 255), layer.hidden ? 1 : 0,
              layer.blendMode, pixels, maskFacts(layer.mask)].join('|'));
    if (group) walk(layer.children, depth + 1, out);
  }
}

try {
  const psd = readPsd(fs.readFileSync(process.argv[2]), {
    useImageData: true,
    logMissingFeatures: true,
    log: (...args) => process.stderr.write('warning: ' + args.join(' ') + '\n'),
  });
  const out = [];
  walk(psd.children, 0, out);
  process.stdout.write(out.join('\n') + (out.length ? '\n' : ''));
} catch (e) {
  process.stderr.write('error: ' + (e && e.message ? e.message : String(e)) + '\n');
  process.exit(1);
}
