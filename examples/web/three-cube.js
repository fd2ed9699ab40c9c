// A lit cyan cube in three.js, its matrix the trackball's rotation: the page renders a frame only
// when the trackball says something moved.
import * as THREE from 'three';
import { createTrackball } from 'zelm3d-trackball';

const canvas = document.getElementById('view');
const renderer = new THREE.WebGLRenderer({ canvas });
renderer.setPixelRatio(devicePixelRatio);
renderer.setSize(canvas.clientWidth, canvas.clientHeight, false);
const camera = new THREE.PerspectiveCamera(45, canvas.clientWidth / canvas.clientHeight, 1, 20);
camera.position.z = 6;
const scene = new THREE.Scene();
const light = new THREE.DirectionalLight(0xffffff, 3);
light.position.set(0, 0, 1);
scene.add(light, new THREE.AmbientLight(0xffffff, 0.6));
const cube = new THREE.Mesh(new THREE.BoxGeometry(2, 2, 2),
  new THREE.MeshLambertMaterial({ color: 0x1acccc }));
cube.matrixAutoUpdate = false;
scene.add(cube);

const trackball = await createTrackball();
const draw = () => {
  cube.matrix.fromArray(trackball.matrix()); // folds the frame's turn, once a frame
  renderer.render(scene, camera);
};
trackball.attach(canvas, { onChange: draw });
draw();
