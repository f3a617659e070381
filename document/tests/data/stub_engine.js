// A stand-in for the Draskel3D engine: it runs a model file and prints every
// engine call it receives, one line each: the method, then its arguments
// (arrays flattened) separated by tabs.
//
// Usage: node stub_engine.js <model.js> <variable name>
'use strict';
const fs = require('fs');
const vm = require('vm');

const lines = [];
function record(name, args) {
  const flat = [];
  const add = (value) => {
    if (Array.isArray(value)) {
      flat.push('[');
      value.forEach(add);
      flat.push(']');
    } else if (value && typeof value === 'object' && 'texture' in value) {
      flat.push('texture:' + value.texture);
    } else {
      flat.push(String(value));
    }
  };
  args.forEach(add);
  lines.push([name, ...flat].join('\t'));
}

function Model3D() {}
for (const method of ['init', 'setMaterial', 'setVertex', 'setBVertex', 'setUV', 'setMatrix', 'setMatrix2',
                      'setMatrix3', 'initBuffers']) {
  Model3D.prototype[method] = function(...args) { record(method, args); };
}
function BoneModel3D() {}
BoneModel3D.prototype = Object.create(Model3D.prototype);

const context = vm.createContext({
  Model3D,
  BoneModel3D,
  initTexture: (path) => ({texture: path}),
});
const [file, name] = process.argv.slice(2);
vm.runInContext(fs.readFileSync(file, 'utf8'), context, {filename: file});
const Constructor = context[name] !== undefined ? context[name] : vm.runInContext(name, context);
const prototype = Object.getPrototypeOf(Constructor.prototype);
lines.push('prototype\t' + (prototype === BoneModel3D.prototype ? 'BoneModel3D' :
                            prototype === Model3D.prototype ? 'Model3D' : 'other'));
new Constructor();
process.stdout.write(lines.join('\n') + '\n');
