// Fails when a linked program's static data begins below 64 KiB, where a string literal's
// address would pass IS_INTRESOURCE as a resource number: the whole link is checked, the
// game's and the layer's literals and every library's, not only those a test names.
//   node data_segments.js PROGRAM.wasm...
'use strict';
const fs = require('fs');

const lowest = 65536;

// An unsigned or signed LEB128 number at `at`: its value and the offset after it.
function leb(bytes, at, signed) {
    let value = 0n;
    let shift = 0n;
    let byte;
    do {
        if (at >= bytes.length) throw new Error('the file ends inside a number');
        byte = bytes[at++];
        value |= BigInt(byte & 0x7f) << shift;
        shift += 7n;
    } while (byte & 0x80);
    if (signed && byte & 0x40) value -= 1n << shift;
    return [Number(value), at];
}

// The start addresses of the data segments, or a reason why one cannot be known.
function segmentStarts(bytes) {
    if (bytes.length < 8 || bytes.readUInt32LE(0) !== 0x6d736100) throw new Error('not WebAssembly');
    const starts = [];
    let at = 8;
    while (at < bytes.length) {
        const id = bytes[at++];
        let size;
        [size, at] = leb(bytes, at, false);
        const end = at + size;
        if (id === 11) {
            let count;
            [count, at] = leb(bytes, at, false);
            for (let i = 0; i < count; ++i) {
                let flags;
                [flags, at] = leb(bytes, at, false);
                if (flags === 1) throw new Error('a passive segment is placed by code, not by the file');
                if (flags === 2) [, at] = leb(bytes, at, false); // the memory's index
                if (bytes[at++] !== 0x41) throw new Error('a segment placed other than by i32.const');
                let start;
                [start, at] = leb(bytes, at, true);
                if (bytes[at++] !== 0x0b) throw new Error('a segment placed by a longer expression');
                let length;
                [length, at] = leb(bytes, at, false);
                at += length;
                if (length > 0) starts.push(start);
            }
        }
        at = end;
    }
    return starts;
}

let failures = 0;
for (const file of process.argv.slice(2)) {
    try {
        const starts = segmentStarts(fs.readFileSync(file));
        if (starts.length === 0) throw new Error('no data segment');
        const first = Math.min(...starts);
        if (first < lowest) {
            console.log(`${file}: static data from address ${first}, below ${lowest}`);
            ++failures;
        } else {
            console.log(`${file}: static data from address ${first} in ${starts.length} segments`);
        }
    } catch (error) {
        console.log(`${file}: ${error.message}`);
        ++failures;
    }
}
process.exit(failures === 0 && process.argv.length > 2 ? 0 : 1);
